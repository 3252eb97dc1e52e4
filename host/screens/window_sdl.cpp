// The window, in a module of its own that links SDL2: loaded only when a run asks for a window,
// or for sound, which SDL plays with a window or without one.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/screens/pc_keys.h"
#include "host/screens/window_layout.h"
#include "host/screens/window_module.h"
#include "host/sound.h"
#include "machine/machine.h"

namespace pc {
namespace {

// A window as tall as a 4:3 picture `width` across, with a border above and below it as tall
// as the timeline, which stands in the lower one.
constexpr int height_for(int width) {
  const int picture = width * 3 / 4;
  return picture + 2 * timeline_height({0, 0, width, picture});
}
constexpr int DEFAULT_WIDTH = 1280;  // twice the picture across
constexpr int DEFAULT_HEIGHT = height_for(DEFAULT_WIDTH);
constexpr int SMALL_WIDTH = 640;  // for displays too small for the default
constexpr int SMALL_HEIGHT = height_for(SMALL_WIDTH);

std::uint32_t lit_colour(Phosphor colour) { return 0xFF000000 | lit_rgb(colour); }

std::string title_of(const Status& status) { return status_text(status, std::string::npos, " - "); }

// "no display server at :99", by the display the environment names.
std::string no_display_server() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') display = std::getenv("WAYLAND_DISPLAY");
  return std::string("no display server at ") + (display != nullptr ? display : "");
}

// The window and the sound each start and end their own part of SDL, and the last one out
// ends the rest.
void quit_part(Uint32 part) {
  SDL_QuitSubSystem(part);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// Starts SDL's video with standard error closed for the while: the display libraries print
// their complaints there themselves.
bool init_quietly() {
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && nowhere >= 0) ::dup2(nowhere, STDERR_FILENO);
  const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!started) quit_part(SDL_INIT_VIDEO);  // what did start is given back
  if (saved >= 0 && nowhere >= 0) ::dup2(saved, STDERR_FILENO);
  if (nowhere >= 0) ::close(nowhere);
  if (saved >= 0) ::close(saved);
  return started;
}

// The timeline under the picture, in the phosphor's colour on black as the picture is: each
// phase a bar from its start to its end, filled up to the moment shown, a tick where each
// begins, each wait for a key a thin line, and the moment shown as a tall mark. A press on it,
// and a drag on from there to the release, asks for the moment under the pointer.
class TimelineStrip {
 public:
  void draw(SDL_Renderer* renderer, std::uint32_t lit, const Box& picture, int height, const Status& status) {
    timeline_ = status.timeline;
    // Over the picture only while the person watching moves through the run.
    strip_ = timeline_.end == 0 ? Box{} : timeline_strip(picture, height, !status.position.empty());
    if (strip_.empty()) return;
    constexpr std::uint32_t DARK = 0;
    const auto fill = [renderer](std::uint32_t rgb, int x, int y, int w, int h) {
      SDL_SetRenderDrawColor(renderer, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255);
      const SDL_Rect rect{x, y, w, h};
      SDL_RenderFillRect(renderer, &rect);
    };
    fill(DARK, strip_.x, strip_.y, strip_.w, strip_.h);
    const int bar_top = strip_.y + strip_.h / 4, bar = strip_.h / 2, tick = strip_.h / 8;
    const int shown = column(timeline_.shown);
    for (const Timeline::Stretch& phase : timeline_.phases) {
      const int from = column(phase.from), to = column(phase.to) + 1;
      fill(lit, from, bar_top, to - from, 1);
      fill(lit, from, bar_top + bar - 1, to - from, 1);
      fill(lit, to - 1, bar_top, 1, bar);
      fill(lit, from, strip_.y + tick, 1, strip_.h - 2 * tick);
      if (shown > from) fill(lit, from, bar_top, std::min(shown, to) - from, bar);
    }
    // A wait for a key is a thin line through the bars: the clock ran, the run did not.
    for (const Timeline::Stretch& wait : timeline_.waits) {
      const int from = column(wait.from) + 1, to = column(wait.to);
      if (to <= from) continue;
      fill(DARK, from, bar_top, to - from, bar);
      fill(lit, from, bar_top + bar / 2, to - from, 1);
    }
    // The mark stands apart from the bars by a dark column on each side.
    fill(DARK, shown - 2, bar_top, 5, bar);
    fill(lit, shown - 1, strip_.y + 1, 3, strip_.h - 2);
  }

  // Takes a press, a move or a release of the mouse at (x, y) in the renderer's pixels.
  void pointer(const SDL_Event& event, int x, int y, std::vector<Input>& inputs) {
    const bool left = event.type != SDL_MOUSEMOTION && event.button.button == SDL_BUTTON_LEFT;
    const bool released = event.type == SDL_MOUSEBUTTONUP && left && dragging_;
    if (event.type == SDL_MOUSEBUTTONDOWN && left && strip_.contains(x, y)) dragging_ = true;
    if (released) dragging_ = false;
    if (!dragging_ && !released) return;
    // A drag asks only for where it has got: a newer move waiting makes this one stale.
    SDL_Event newer;
    if (event.type == SDL_MOUSEMOTION && SDL_PeepEvents(&newer, 1, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION) > 0)
      return;
    inputs.push_back({Input::Kind::SeekTo, 0, timeline_.cycle_at(x - strip_.x, strip_.w)});
  }

 private:
  int column(std::uint64_t cycle) const { return strip_.x + timeline_.column_of(cycle, strip_.w); }

  Timeline timeline_;
  Box strip_;  // where it was last drawn; empty when it was not
  bool dragging_ = false;
};

class WindowPresenter final : public Presenter {
 public:
  WindowPresenter(std::string_view program, Phosphor colour) : program_(program), lit_(lit_colour(colour)) {
    for (std::uint8_t age = 0; age <= Highlight::FRESH; ++age)
      shades_[age] = 0xFF000000 | highlighted_rgb(lit_rgb(colour), highlight_rgb(colour), age);
  }
  ~WindowPresenter() override { close(); }

  // Opens the window; answers the problem, or empty.
  std::string start() {
    // The run's own interrupt handlers stay: Ctrl+C in the terminal ends it with 130.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");  // sharp pixels, no blur
    // SDL's log and what the display libraries it tries print are not for the person running
    // the program: why no window opened is said once, by the caller.
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
    // Only the drivers that show something; SDL_VIDEODRIVER, when set, still decides.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    // What SDL opened on the session's message bus is given back at its end, also when no
    // window opened.
    SDL_SetHint("SDL_SHUTDOWN_DBUS_ON_QUIT", "1");
    if (!init_quietly()) return no_display_server();
    started_ = true;
    // SDL falls back on drivers that draw nowhere when it reaches no server: a window no one
    // sees is no window.
    const std::string driver = SDL_GetCurrentVideoDriver();
    if (driver == "offscreen" || driver == "dummy") {
      close();
      return no_display_server();
    }
    int width = DEFAULT_WIDTH, height = DEFAULT_HEIGHT;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && (usable.w < width || usable.h < height)) {
      width = SMALL_WIDTH;
      height = SMALL_HEIGHT;
    }
    window_ = SDL_CreateWindow(program_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE);
    // No waiting for the display's refresh: the pacing decides when frames come.
    if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ != nullptr)
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, VideoMemory::WIDTH,
                                   VideoMemory::HEIGHT);
    if (texture_ == nullptr) {
      std::string problem = SDL_GetError();
      close();
      return problem;
    }
    SDL_StartTextInput();
    return {};
  }

  void show(const Machine& machine, const Status& status) override {
    shown_ = &machine;
    if (status != status_ || title_.empty()) {
      status_ = status;
      title_ = title_of(status);
      SDL_SetWindowTitle(window_, title_.c_str());
    }
    draw();
  }

  void listen(WallTime deadline, std::vector<Input>& inputs) override {
    const std::size_t before = inputs.size();
    for (;;) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now()).count();
      SDL_Event event;
      const int got = left > 0 ? SDL_WaitEventTimeout(&event, static_cast<int>(std::min<std::int64_t>(left, 1000)))
                               : SDL_PollEvent(&event);
      if (got != 0) take(event, inputs);
      // Events still waiting past the deadline are taken at the next call.
      if (inputs.size() > before || now() >= deadline) return;
    }
  }

  WallTime now() const override { return host_now(); }

  void toggle_full_screen() override {
    full_screen_ = !full_screen_;
    SDL_SetWindowFullscreen(window_, full_screen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }

  void close() override {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    if (started_) quit_part(SDL_INIT_VIDEO);
    started_ = false;
  }

 private:
  void draw() {
    if (shown_ == nullptr) return;
    // Each byte of the adapter is eight pixels, the leftmost in bit 7; a lit pixel of a column
    // just redrawn is in its shade of the highlight.
    std::array<std::uint32_t, VideoMemory::WIDTH> lit;
    for (std::size_t x = 0; x < lit.size(); ++x)
      lit[x] = status_.highlight != nullptr ? shades_[status_.highlight->ages()[x]] : lit_;
    for (int y = 0; y < VideoMemory::HEIGHT; ++y) {
      const VideoMemory& video = status_.picture != nullptr ? *status_.picture : shown_->video;
      const std::uint8_t* bytes = video.data() + VideoMemory::offset_of(0, static_cast<std::uint16_t>(y));
      std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * VideoMemory::WIDTH;
      for (std::size_t x = 0; x < lit.size(); ++x)
        row[x] = (static_cast<unsigned>(bytes[x >> 3]) >> (7 - (x & 7))) & 1u ? lit[x] : DARK;
    }
    SDL_UpdateTexture(texture_, nullptr, pixels_.data(), VideoMemory::WIDTH * 4);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const Box picture = picture_box(width, height);
    const SDL_Rect shape{picture.x, picture.y, picture.w, picture.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &shape);
    timeline_.draw(renderer_, lit_, picture, height, status_);
    SDL_RenderPresent(renderer_);
  }

  // The pointer's place in the renderer's pixels, which a display scaled for its density sets
  // apart from the window's own.
  void pointer(const SDL_Event& event, int x, int y, std::vector<Input>& inputs) {
    int window_w = 0, window_h = 0, pixels_w = 0, pixels_h = 0;
    SDL_GetWindowSize(window_, &window_w, &window_h);
    SDL_GetRendererOutputSize(renderer_, &pixels_w, &pixels_h);
    timeline_.pointer(event, x * pixels_w / std::max(window_w, 1), y * pixels_h / std::max(window_h, 1), inputs);
  }

  void take(const SDL_Event& event, std::vector<Input>& inputs) {
    switch (event.type) {
      case SDL_QUIT: inputs.push_back({Input::Kind::Close}); break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) inputs.push_back({Input::Kind::Close});
        else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_EXPOSED)
          draw();
        break;
      case SDL_TEXTINPUT:
        for (const char* c = event.text.text; *c != '\0'; ++c)
          if (*c == '?') inputs.push_back({Input::Kind::Help});
          else if (static_cast<unsigned char>(*c) < 0x80)
            inputs.push_back({Input::Kind::Character, static_cast<std::uint8_t>(*c)});
        break;
      case SDL_KEYDOWN: key(event.key, inputs); break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: pointer(event, event.button.x, event.button.y, inputs); break;
      case SDL_MOUSEMOTION: pointer(event, event.motion.x, event.motion.y, inputs); break;
      default: break;
    }
  }

  // The keys that type no text: Enter and its like, which give a character, and the keys without one.
  static void key(const SDL_KeyboardEvent& key, std::vector<Input>& inputs) {
    const SDL_Keycode code = key.keysym.sym;
    if ((key.keysym.mod & KMOD_CTRL) != 0 && code == SDLK_c) {
      inputs.push_back({Input::Kind::Close});
      return;
    }
    const bool control = (key.keysym.mod & KMOD_CTRL) != 0;
    struct Named {
      SDL_Keycode code;
      Input input;
    };
    static constexpr std::array NAMED{
        Named{SDLK_RETURN, {Input::Kind::Character, 13}},   Named{SDLK_KP_ENTER, {Input::Kind::Character, 13}},
        Named{SDLK_BACKSPACE, {Input::Kind::Character, 8}}, Named{SDLK_TAB, {Input::Kind::Character, 9}},
        Named{SDLK_ESCAPE, {Input::Kind::Character, 27}},
    };
    struct Scanned {
      SDL_Keycode code;
      std::uint8_t scan;
    };
    static constexpr std::array SCANNED{
        Scanned{SDLK_F1, F1},          Scanned{SDLK_F2, F2},
        Scanned{SDLK_F3, F3},          Scanned{SDLK_F4, F4},
        Scanned{SDLK_F5, F5},          Scanned{SDLK_F6, F6},
        Scanned{SDLK_F7, F7},          Scanned{SDLK_F8, F8},
        Scanned{SDLK_F9, F9},          Scanned{SDLK_F10, F10},
        Scanned{SDLK_F11, F11},        Scanned{SDLK_F12, F12},
        Scanned{SDLK_UP, UP},          Scanned{SDLK_DOWN, DOWN},
        Scanned{SDLK_LEFT, LEFT},      Scanned{SDLK_RIGHT, RIGHT},
        Scanned{SDLK_HOME, HOME},      Scanned{SDLK_END, END},
        Scanned{SDLK_PAGEUP, PAGE_UP}, Scanned{SDLK_PAGEDOWN, PAGE_DOWN},
        Scanned{SDLK_INSERT, INSERT},  Scanned{SDLK_DELETE, DELETE},
    };
    for (const Named& named : NAMED)
      if (named.code == code) inputs.push_back(named.input);
    for (const Scanned& scanned : SCANNED) {
      if (scanned.code != code) continue;
      // A held key repeats as the PC's keyboard repeats, but does not toggle a hot key again
      // and again.
      const Input input = key_of(control ? with_control(scanned.scan) : scanned.scan);
      if (key.repeat == 0 || input.kind == Input::Kind::Extended) inputs.push_back(input);
    }
  }

  static constexpr std::uint32_t DARK = 0xFF000000;

  std::string program_;
  std::uint32_t lit_;
  std::array<std::uint32_t, Highlight::FRESH + 1> shades_;  // a lit pixel's colour by its column's age
  bool started_ = false;
  bool full_screen_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(VideoMemory::WIDTH * VideoMemory::HEIGHT);
  const Machine* shown_ = nullptr;
  Status status_;
  TimelineStrip timeline_;
  std::string title_;
};

// The host's audio device, fed from a queue. The sound is made as the emulated clock goes by,
// which the pacing keeps in step with the wall clock; when more than LATENCY stands in the
// queue (the silence of a wait for a key, or a speed the sound cannot keep up with), the queue
// is emptied, so that what is heard is the newest.
class AudioDevice final : public SampleSink {
 public:
  static constexpr Uint32 LATENCY_BYTES = SAMPLE_RATE / 10 * 2;  // 100 ms

  ~AudioDevice() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (started_) quit_part(SDL_INIT_AUDIO);
  }

  // Opens the device; answers the problem, or empty.
  std::string start() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
    started_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = SAMPLE_RATE;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = SOUND_BUFFER;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_ == 0) return SDL_GetError();
    SDL_PauseAudioDevice(device_, 0);
    return {};
  }

  void play(std::span<const std::int16_t> samples) override {
    if (SDL_GetQueuedAudioSize(device_) > LATENCY_BYTES) SDL_ClearQueuedAudio(device_);
    SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size_bytes()));
  }

 private:
  bool started_ = false;
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace
}  // namespace pc

extern "C" pc::SampleSink* sorttest_open_audio(std::string& problem) {
  auto device = std::make_unique<pc::AudioDevice>();
  problem = device->start();
  return problem.empty() ? device.release() : nullptr;
}

extern "C" pc::Presenter* sorttest_open_window(std::string_view program, pc::Phosphor colour, std::string& problem) {
  auto window = std::make_unique<pc::WindowPresenter>(program, colour);
  problem = window->start();
  return problem.empty() ? window.release() : nullptr;
}
