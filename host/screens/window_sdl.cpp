// The window, in a module of its own that links SDL2: loaded only when a run asks for a window,
// or for sound, which SDL plays with a window or without one.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "host/screens/pc_keys.h"
#include "host/screens/race_grid.h"
#include "host/screens/window_module.h"
#include "host/sound.h"
#include "machine/font.h"
#include "machine/machine.h"

namespace pc {
namespace {

constexpr int DEFAULT_WIDTH = 1280;  // twice the picture across, at 4:3
constexpr int DEFAULT_HEIGHT = 960;
constexpr int SMALL_WIDTH = 640;  // for displays too small for the default
constexpr int SMALL_HEIGHT = 480;

constexpr std::uint32_t DARK = 0xFF000000;

std::uint32_t lit_colour(Phosphor colour) { return DARK | lit_rgb(colour); }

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

// Paints the adapter's 640 x 200 picture from `video` (its bytes as the adapter keeps them) into
// `pixels`, `stride` pixels a row: each byte is eight pixels, the leftmost in bit 7.
void paint_screen(const std::uint8_t* video, std::uint32_t lit, std::uint32_t* pixels, std::size_t stride) {
  for (int y = 0; y < VideoMemory::HEIGHT; ++y) {
    const std::uint8_t* bytes = video + VideoMemory::offset_of(0, static_cast<std::uint16_t>(y));
    std::uint32_t* row = pixels + static_cast<std::size_t>(y) * stride;
    for (std::size_t b = 0; b < VideoMemory::BYTES_PER_ROW; ++b)
      for (int bit = 0; bit < 8; ++bit) *row++ = (bytes[b] >> (7 - bit)) & 1u ? lit : DARK;
  }
}

// A resizable window that shows one picture of machine pixels, kept in a texture: each pixel
// PIXEL_TALL / PIXEL_WIDE as tall as wide, as the colour monitor showed them, the picture scaled
// sharp to the window with black borders; and the window's keys for the keyboard.
class SdlWindow {
 public:
  SdlWindow() = default;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;
  ~SdlWindow() { close(); }

  // Starts SDL's video; answers the problem, or empty.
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
    return {};
  }

  // The room the display leaves for windows; empty when it does not say.
  static SDL_Rect usable() {
    SDL_Rect room{};
    if (SDL_GetDisplayUsableBounds(0, &room) != 0) room = {};
    return room;
  }

  // Opens the window, `width` x `height`, for a picture of `picture_width` x `picture_height`
  // machine pixels; answers the problem, or empty.
  std::string open(const std::string& title, int width, int height, int picture_width, int picture_height) {
    picture_width_ = picture_width;
    picture_height_ = picture_height;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE);
    // No waiting for the display's refresh: the pacing decides when frames come.
    if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ != nullptr)
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, picture_width,
                                   picture_height);
    if (texture_ == nullptr) {
      std::string problem = SDL_GetError();
      close();
      return problem;
    }
    SDL_StartTextInput();
    return {};
  }

  void title(const Status& status) {
    if (status == status_ && !title_.empty()) return;
    status_ = status;
    title_ = title_of(status);
    SDL_SetWindowTitle(window_, title_.c_str());
  }

  // Takes `pixels` (ARGB, `stride` pixels a row) for the part `area` of the picture, the whole
  // of it when null; present() shows them.
  void update(const SDL_Rect* area, const std::uint32_t* pixels, std::size_t stride) {
    SDL_UpdateTexture(texture_, area, pixels, static_cast<int>(stride * sizeof(std::uint32_t)));
  }

  void present() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect shape = picture_rectangle();
    SDL_RenderCopy(renderer_, texture_, nullptr, &shape);
    SDL_RenderPresent(renderer_);
  }

  void listen(WallTime deadline, std::vector<Input>& inputs) {
    const std::size_t before = inputs.size();
    for (;;) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - host_now()).count();
      SDL_Event event;
      const int got = left > 0 ? SDL_WaitEventTimeout(&event, static_cast<int>(std::min<std::int64_t>(left, 1000)))
                               : SDL_PollEvent(&event);
      if (got != 0) take(event, inputs);
      // Events still waiting past the deadline are taken at the next call.
      if (inputs.size() > before || host_now() >= deadline) return;
    }
  }

  void toggle_full_screen() {
    full_screen_ = !full_screen_;
    SDL_SetWindowFullscreen(window_, full_screen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }

  void close() {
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
  // The largest rectangle of the picture's shape in the middle of the window; the rest is the
  // black border.
  SDL_Rect picture_rectangle() const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    SDL_Rect shape{0, 0, width, height};
    const std::int64_t tall = std::int64_t{picture_height_} * PIXEL_TALL,
                       wide = std::int64_t{picture_width_} * PIXEL_WIDE;
    if (width * tall > height * wide) shape.w = static_cast<int>(height * wide / tall);
    else shape.h = static_cast<int>(width * tall / wide);
    shape.x = (width - shape.w) / 2;
    shape.y = (height - shape.h) / 2;
    return shape;
  }

  void take(const SDL_Event& event, std::vector<Input>& inputs) {
    switch (event.type) {
      case SDL_QUIT: inputs.push_back({Input::Kind::Close}); break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) inputs.push_back({Input::Kind::Close});
        else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_EXPOSED)
          present();
        break;
      case SDL_TEXTINPUT:
        for (const char* c = event.text.text; *c != '\0'; ++c)
          if (*c == '?') inputs.push_back({Input::Kind::Help});
          else if (static_cast<unsigned char>(*c) < 0x80)
            inputs.push_back({Input::Kind::Character, static_cast<std::uint8_t>(*c)});
        break;
      case SDL_KEYDOWN: key(event.key, inputs); break;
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

  int picture_width_ = 0, picture_height_ = 0;
  bool started_ = false;
  bool full_screen_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  Status status_;
  std::string title_;
};

// One machine's screen.
class WindowPresenter final : public Presenter {
 public:
  WindowPresenter(std::string_view program, Phosphor colour) : program_(program), lit_(lit_colour(colour)) {}
  ~WindowPresenter() override { close(); }

  // Opens the window; answers the problem, or empty.
  std::string start() {
    if (std::string problem = window_.start(); !problem.empty()) return problem;
    int width = DEFAULT_WIDTH, height = DEFAULT_HEIGHT;
    const SDL_Rect usable = SdlWindow::usable();
    if (usable.w > 0 && (usable.w < width || usable.h < height)) {
      width = SMALL_WIDTH;
      height = SMALL_HEIGHT;
    }
    return window_.open(program_, width, height, VideoMemory::WIDTH, VideoMemory::HEIGHT);
  }

  void show(const Machine& machine, const Status& status) override {
    window_.title(status);
    const VideoMemory& video = status.picture != nullptr ? *status.picture : machine.video;
    paint_screen(video.data(), lit_, pixels_.data(), VideoMemory::WIDTH);
    window_.update(nullptr, pixels_.data(), VideoMemory::WIDTH);
    window_.present();
  }

  void listen(WallTime deadline, std::vector<Input>& inputs) override { window_.listen(deadline, inputs); }
  WallTime now() const override { return host_now(); }
  void toggle_full_screen() override { window_.toggle_full_screen(); }
  void close() override { window_.close(); }

 private:
  std::string program_;
  std::uint32_t lit_;
  SdlWindow window_;
  std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(VideoMemory::WIDTH * VideoMemory::HEIGHT);
};

// The race's machines in a grid, each screen under its label band, as the race's own picture
// lays them out but in as many columns as give the tiles the most room on the display. Only
// what changed since the last frame is painted and handed to the texture.
class RaceGridWindow final : public RaceWindow {
 public:
  RaceGridWindow(std::size_t tiles, Phosphor colour)
      : lit_(lit_colour(colour)),
        band_(share_of(lit_, RACE_BAND_GREY)),
        label_(share_of(lit_, RACE_LABEL_GREY)),
        drawn_(tiles) {}
  ~RaceGridWindow() override { close(); }

  // Opens the window; answers the problem, or empty.
  std::string start() {
    if (std::string problem = window_.start(); !problem.empty()) return problem;
    SDL_Rect room = SdlWindow::usable();
    if (room.w <= 0) room = {0, 0, DEFAULT_WIDTH, DEFAULT_HEIGHT};
    grid_ = race_grid_for(drawn_.size(), room.w, room.h);
    // The grid at its own size where the display has room for it, else as large as it has.
    const double shown_height = static_cast<double>(grid_.height()) * PIXEL_TALL / PIXEL_WIDE;
    const double scale = std::min({1.0, room.w / static_cast<double>(grid_.width()), room.h / shown_height});
    std::string problem = window_.open("race", static_cast<int>(grid_.width() * scale),
                                       static_cast<int>(shown_height * scale), grid_.width(), grid_.height());
    // The gaps, and the places of a last row that is not full, stay as they start.
    pixels_.assign(static_cast<std::size_t>(grid_.width()) * static_cast<std::size_t>(grid_.height()), band_);
    if (problem.empty()) hand_over({0, 0, grid_.width(), grid_.height()});
    return problem;
  }

  void show(std::span<const RaceTile> tiles, const Status& status) override {
    window_.title(status);
    for (std::size_t i = 0; i < tiles.size() && i < drawn_.size(); ++i) {
      const RaceTile& tile = tiles[i];
      Drawn& drawn = drawn_[i];
      const int left = grid_.left(i), top = grid_.top(i);
      if (!drawn.painted || *tile.screen != drawn.screen) {
        drawn.screen = *tile.screen;
        paint_screen(drawn.screen.data(), lit_, at(left, top), stride());
        hand_over({left, top, VideoMemory::WIDTH, VideoMemory::HEIGHT});
      }
      if (!drawn.painted || tile.program != drawn.program || tile.standing != drawn.standing) {
        drawn.program = tile.program;
        drawn.standing = tile.standing;
        paint_label(drawn, left, top - RACE_LABEL_HEIGHT);
      }
      drawn.painted = true;
    }
    // A frame that changed nothing, as while paused, costs nothing to show.
    if (std::exchange(changed_, false)) window_.present();
  }

  void listen(WallTime deadline, std::vector<Input>& inputs) override { window_.listen(deadline, inputs); }
  void toggle_full_screen() override { window_.toggle_full_screen(); }
  void close() override { window_.close(); }

 private:
  // What a tile showed when it was last painted.
  struct Drawn {
    bool painted = false;
    VideoMemory::Bytes screen{};
    std::string program, standing;
  };

  // Each channel of `colour` at `grey` / 255 of its strength.
  static std::uint32_t share_of(std::uint32_t colour, std::uint8_t grey) {
    std::uint32_t shared = DARK;
    for (int shift : {0, 8, 16}) shared |= (((colour >> shift) & 0xFFu) * grey / 255u) << shift;
    return shared;
  }

  std::size_t stride() const { return static_cast<std::size_t>(grid_.width()); }
  std::uint32_t* at(int x, int y) {
    return pixels_.data() + static_cast<std::size_t>(y) * stride() + static_cast<std::size_t>(x);
  }
  // Hands the painted rectangle to the window's texture.
  void hand_over(const SDL_Rect& area) {
    window_.update(&area, at(area.x, area.y), stride());
    changed_ = true;
  }

  // The band above a tile: the program and algorithm from its left, the standing ending at its
  // right, in the console's typeface.
  void paint_label(const Drawn& drawn, int left, int top) {
    for (int y = 0; y < RACE_LABEL_HEIGHT; ++y) std::fill_n(at(left, top + y), VideoMemory::WIDTH, band_);
    constexpr int GLYPH = 8;
    paint_text(drawn.program, left, top + RACE_LABEL_INSET);
    paint_text(drawn.standing, left + VideoMemory::WIDTH - static_cast<int>(drawn.standing.size()) * GLYPH,
               top + RACE_LABEL_INSET);
    hand_over({left, top, VideoMemory::WIDTH, RACE_LABEL_HEIGHT});
  }

  // Text as the race's picture writes it: clipped only at the grid's edge.
  void paint_text(std::string_view text, int left, int top) {
    constexpr int GLYPH = 8;
    for (std::size_t c = 0; c < text.size() && left + static_cast<int>(c + 1) * GLYPH <= grid_.width(); ++c) {
      const Glyph& glyph = glyph_for(static_cast<std::uint8_t>(text[c]));
      for (int row = 0; row < GLYPH; ++row) {
        std::uint32_t* pixel = at(left + static_cast<int>(c) * GLYPH, top + row);
        for (int bit = 0; bit < GLYPH; ++bit)
          pixel[bit] = (glyph[static_cast<std::size_t>(row)] >> (7 - bit)) & 1u ? label_ : band_;
      }
    }
  }

  std::uint32_t lit_, band_, label_;
  RaceGrid grid_;
  std::vector<Drawn> drawn_;
  std::vector<std::uint32_t> pixels_;
  bool changed_ = false;  // something handed to the texture since it was last shown
  SdlWindow window_;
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

namespace {

// A window or the audio device, started; null, with the problem in `problem`, when it did not start.
template <class Part, class... Arguments>
Part* started(std::string& problem, Arguments... arguments) {
  auto part = std::make_unique<Part>(arguments...);
  problem = part->start();
  return problem.empty() ? part.release() : nullptr;
}

}  // namespace

extern "C" pc::SampleSink* sorttest_open_audio(std::string& problem) { return started<pc::AudioDevice>(problem); }

extern "C" pc::Presenter* sorttest_open_window(std::string_view program, pc::Phosphor colour, std::string& problem) {
  return started<pc::WindowPresenter>(problem, program, colour);
}

extern "C" pc::RaceWindow* sorttest_open_race_window(std::size_t tiles, pc::Phosphor colour, std::string& problem) {
  return started<pc::RaceGridWindow>(problem, tiles, colour);
}
