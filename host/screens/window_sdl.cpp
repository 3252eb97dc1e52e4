// The window, in a module of its own that links SDL2: loaded only when a run asks for a window,
// or for sound, which SDL plays with a window or without one.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "host/screens/pc_keys.h"
#include "host/screens/race_grid.h"
#include "host/screens/window_layout.h"
#include "host/screens/window_module.h"
#include "host/screens/x_errors.h"
#include "host/sound.h"
#include "machine/font.h"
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

// A resizable window and what is done in it, for the keyboard and the mouse; what it shows is
// its owner's to draw, again whole whenever the window asks for it (resized, uncovered).
class SdlWindow {
 public:
  // Takes a press, a move or a release of the mouse at (x, y) in the window's own pixels.
  using Pointer = std::function<void(const SDL_Event& event, int x, int y, std::vector<Input>& inputs)>;

  SdlWindow() = default;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;
  ~SdlWindow() { close(); }

  // Starts SDL's video; answers the problem, or none.
  Problem start() {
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
    gone_window_messages_.emplace();
    if (!init_quietly()) {
      gone_window_messages_.reset();
      return no_display_server();
    }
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

  // Opens the window, `width` x `height`; `redraw` draws it whole, `pointer` (when given) takes
  // the mouse. Answers the problem, or none.
  Problem open(const std::string& title, int width, int height, std::function<void()> redraw, Pointer pointer = {}) {
    redraw_ = std::move(redraw);
    pointer_ = std::move(pointer);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) return SDL_GetError();
    SDL_StartTextInput();
    return {};
  }
  SDL_Window* window() const { return window_; }

  void title(const Status& status) {
    if (std::string title = title_of(status); title != title_) {
      title_ = std::move(title);
      SDL_SetWindowTitle(window_, title_.c_str());
    }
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

  // Closes the window, once what draws in it is gone.
  void close() {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (started_) quit_part(SDL_INIT_VIDEO);
    started_ = false;
    gone_window_messages_.reset();  // once SDL's connections to the server are closed
  }

 private:
  void take(const SDL_Event& event, std::vector<Input>& inputs) {
    switch (event.type) {
      case SDL_QUIT: inputs.push_back({Input::Kind::Close}); break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) inputs.push_back({Input::Kind::Close});
        else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_EXPOSED)
          redraw_();
        break;
      case SDL_TEXTINPUT:
        for (const char* c = event.text.text; *c != '\0'; ++c)
          if (*c == '?') inputs.push_back({Input::Kind::Help});
          else if (static_cast<unsigned char>(*c) < 0x80)
            inputs.push_back({Input::Kind::Character, static_cast<std::uint8_t>(*c)});
        break;
      case SDL_KEYDOWN: key(event.key, inputs); break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (pointer_) pointer_(event, event.button.x, event.button.y, inputs);
        break;
      case SDL_MOUSEMOTION:
        if (pointer_) pointer_(event, event.motion.x, event.motion.y, inputs);
        break;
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

  std::optional<GoneWindowMessages> gone_window_messages_;  // while SDL's video runs
  bool started_ = false;
  bool full_screen_ = false;
  SDL_Window* window_ = nullptr;
  std::function<void()> redraw_;
  Pointer pointer_;
  std::string title_;
};

// One machine's screen, kept in a texture that the renderer scales to the window, with the
// timeline under it.
class WindowPresenter final : public Presenter {
 public:
  WindowPresenter(std::string_view program, Phosphor colour) : program_(program), lit_(lit_colour(colour)) {
    for (std::uint8_t age = 0; age <= Highlight::FRESH; ++age)
      shades_[age] = 0xFF000000 | highlighted_rgb(lit_rgb(colour), highlight_rgb(colour), age);
  }
  ~WindowPresenter() override { close(); }

  // Opens the window; answers the problem, or none.
  Problem start() {
    if (Problem problem = window_.start()) return problem;
    int width = DEFAULT_WIDTH, height = DEFAULT_HEIGHT;
    const SDL_Rect usable = SdlWindow::usable();
    if (usable.w > 0 && (usable.w < width || usable.h < height)) {
      width = SMALL_WIDTH;
      height = SMALL_HEIGHT;
    }
    Problem problem = window_.open(
        program_, width, height, [this] { draw(); },
        [this](const SDL_Event& event, int x, int y, std::vector<Input>& inputs) { pointer(event, x, y, inputs); });
    if (problem) return problem;
    // No waiting for the display's refresh: the pacing decides when frames come.
    renderer_ = SDL_CreateRenderer(window_.window(), -1, 0);
    if (renderer_ != nullptr)
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, VideoMemory::WIDTH,
                                   VideoMemory::HEIGHT);
    if (texture_ == nullptr) {
      problem = SDL_GetError();
      close();
    }
    return problem;
  }

  void show(const Machine& machine, const Status& status) override {
    shown_ = &machine;
    status_ = status;
    window_.title(status);
    draw();
  }

  void listen(WallTime deadline, std::vector<Input>& inputs) override { window_.listen(deadline, inputs); }
  WallTime now() const override { return host_now(); }
  void toggle_full_screen() override { window_.toggle_full_screen(); }

  void close() override {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_.close();
  }

 private:
  void draw() {
    if (shown_ == nullptr || renderer_ == nullptr) return;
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
    SDL_GetWindowSize(window_.window(), &window_w, &window_h);
    SDL_GetRendererOutputSize(renderer_, &pixels_w, &pixels_h);
    timeline_.pointer(event, x * pixels_w / std::max(window_w, 1), y * pixels_h / std::max(window_h, 1), inputs);
  }

  static constexpr std::uint32_t DARK = 0xFF000000;

  std::string program_;
  std::uint32_t lit_;
  std::array<std::uint32_t, Highlight::FRESH + 1> shades_;  // a lit pixel's colour by its column's age
  SdlWindow window_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(VideoMemory::WIDTH * VideoMemory::HEIGHT);
  const Machine* shown_ = nullptr;
  Status status_;
  TimelineStrip timeline_;
};

class RaceGridWindow final : public RaceWindow {
 public:
  RaceGridWindow(std::size_t tiles, Phosphor colour) : drawn_(tiles) {
    const std::uint32_t lit = lit_colour(colour);
    colours_ = {BLACK_ARGB, share_of(lit, RACE_BAND_GREY), share_of(lit, RACE_LIT), lit};
    for (std::uint8_t age = 1; age <= Highlight::FRESH; ++age)
      colours_[LIT + age] = BLACK_ARGB | highlighted_rgb(lit_rgb(colour), highlight_rgb(colour), age);
  }
  ~RaceGridWindow() override { close(); }

  // Opens the window; answers the problem, or none.
  Problem start() {
    if (Problem problem = window_.start()) return problem;
    SDL_Rect room = SdlWindow::usable();
    if (room.w <= 0) room = {0, 0, DEFAULT_WIDTH, DEFAULT_HEIGHT};
    grid_ = race_grid_for(drawn_.size(), room.w, room.h);
    // The gaps, and the places of a last row that is not full, stay as they start.
    shades_.assign(static_cast<std::size_t>(grid_.width()) * static_cast<std::size_t>(grid_.height()), BAND);
    // The grid at its own size where the display has room for it, else as large as it has.
    const auto shown_height = static_cast<double>(grid_.shown_height());
    const double scale = std::min({1.0, room.w / static_cast<double>(grid_.width()), room.h / shown_height});
    return window_.open("race", static_cast<int>(grid_.width() * scale), static_cast<int>(shown_height * scale),
                        [this] { lay_out(); });
  }

  void show(std::span<const RaceTile> tiles, const Status& status, const std::vector<std::string>& help) override {
    window_.title(status);
    if (help_shown_ && help.empty()) {
      // What the help covered is painted again, the tiles and labels whole.
      help_shown_ = false;
      std::fill(shades_.begin(), shades_.end(), BAND);
      for (Drawn& drawn : drawn_) drawn.painted = false;
      changed_.push_back({0, 0, grid_.width(), grid_.height()});
    }
    for (std::size_t i = 0; i < tiles.size() && i < drawn_.size(); ++i) {
      const RaceTile& tile = tiles[i];
      Drawn& drawn = drawn_[i];
      const int left = grid_.left(i), top = grid_.top(i);
      paint_screen(*tile.screen, tile.highlight != nullptr ? *tile.highlight : Highlight::Ages{}, drawn, left, top);
      if (!drawn.painted || tile.program != drawn.program || tile.standing != drawn.standing) {
        // Mostly only the time at the right changes: only as much of the band as it covers,
        // now or before, goes to the window.
        constexpr int GLYPH = 8;
        const std::size_t standing = std::max(tile.standing.size(), drawn.standing.size());
        const int from = drawn.painted && tile.program == drawn.program
                             ? std::max(0, VideoMemory::WIDTH - static_cast<int>(standing) * GLYPH)
                             : 0;
        drawn.program = tile.program;
        drawn.standing = tile.standing;
        paint_label(drawn, left, top - RACE_LABEL_HEIGHT, from);
      }
      drawn.painted = true;
    }
    if (!help.empty()) paint_help(help);
    if (surface_ == nullptr) return lay_out();
    std::vector<SDL_Rect> shown;
    for (const SDL_Rect& area : changed_) shown.push_back(copy(area));
    changed_.clear();
    // A frame that changed nothing, as while paused, costs nothing to show.
    if (!shown.empty()) SDL_UpdateWindowSurfaceRects(window_.window(), shown.data(), static_cast<int>(shown.size()));
  }

  void listen(WallTime deadline, std::vector<Input>& inputs) override { window_.listen(deadline, inputs); }
  void toggle_full_screen() override { window_.toggle_full_screen(); }
  void close() override {
    surface_ = nullptr;
    window_.close();
  }

 private:
  static constexpr std::uint32_t BLACK_ARGB = 0xFF000000;

  // The shades of the grid's pixels, each an index into colours_; after LIT, a lit pixel of a
  // highlighted column, by its age.
  enum Shade : std::uint8_t { BLACK, BAND, LABEL, LIT };
  static constexpr std::size_t SHADES = LIT + Highlight::FRESH + 1;

  // What a tile showed when it was last painted.
  struct Drawn {
    bool painted = false;
    VideoMemory::Bytes screen{};
    Highlight::Ages ages{};
    std::string program, standing;
  };

  // Each channel of `colour` at `grey` / 255 of its strength.
  static std::uint32_t share_of(std::uint32_t colour, std::uint8_t grey) {
    std::uint32_t shared = BLACK_ARGB;
    for (int shift : {0, 8, 16}) shared |= (((colour >> shift) & 0xFFu) * grey / 255u) << shift;
    return shared;
  }

  std::uint8_t* at(int x, int y) {
    return shades_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(grid_.width()) +
           static_cast<std::size_t>(x);
  }

  // Paints the bytes of the screen that differ from what the tile showed, or whose columns' ages
  // did, and notes each run of changed rows, across the bytes that changed in it, as changed: a
  // sort moves few bars at a frame, often far apart.
  void paint_screen(const VideoMemory::Bytes& screen, const Highlight::Ages& ages, Drawn& drawn, int left, int top) {
    std::array<bool, VideoMemory::BYTES_PER_ROW> aged{};
    bool any_aged = false;
    for (std::size_t x = 0; x < ages.size(); ++x)
      if (ages[x] != drawn.ages[x]) aged[x / 8] = any_aged = true;
    drawn.ages = ages;
    SDL_Rect run{0, 0, 0, 0};  // the rows changed last, in the tile
    const auto close_run = [&] {
      if (run.h > 0) changed_.push_back({left + run.x, top + run.y, run.w, run.h});
      run.h = 0;
    };
    for (int y = 0; y < VideoMemory::HEIGHT; ++y) {
      const std::size_t row = VideoMemory::offset_of(0, static_cast<std::uint16_t>(y));
      // Most rows stand as they were: a whole row compared at once.
      if (drawn.painted && !any_aged &&
          std::memcmp(&screen[row], &drawn.screen[row], VideoMemory::BYTES_PER_ROW) == 0) {
        close_run();
        continue;
      }
      int first_x = VideoMemory::WIDTH, end_x = 0;
      for (std::size_t b = 0; b < VideoMemory::BYTES_PER_ROW; ++b) {
        const std::uint8_t bits = screen[row + b];
        if (drawn.painted && bits == drawn.screen[row + b] && !aged[b]) continue;
        drawn.screen[row + b] = bits;
        const int x = static_cast<int>(b) * 8;
        std::uint8_t* pixel = at(left + x, top + y);
        for (int bit = 0; bit < 8; ++bit)
          pixel[bit] = (bits >> (7 - bit)) & 1
                           ? static_cast<std::uint8_t>(LIT + ages[static_cast<std::size_t>(x + bit)])
                           : std::uint8_t{BLACK};
        first_x = std::min(first_x, x);
        end_x = x + 8;
      }
      if (run.h == 0) run = {first_x, y, end_x - first_x, 0};
      const int run_end = std::max(run.x + run.w, end_x);
      run.x = std::min(run.x, first_x);
      run.w = run_end - run.x;
      ++run.h;
    }
    close_run();
  }

  // The band above a tile: the program and algorithm from its left, the standing ending at its
  // right, in the console's typeface; what changed starts `from` pixels into it.
  void paint_label(const Drawn& drawn, int left, int top, int from) {
    for (int y = 0; y < RACE_LABEL_HEIGHT; ++y) std::fill_n(at(left, top + y), VideoMemory::WIDTH, BAND);
    constexpr int GLYPH = 8;
    paint_text(drawn.program, left, top + RACE_LABEL_INSET);
    paint_text(drawn.standing, left + VideoMemory::WIDTH - static_cast<int>(drawn.standing.size()) * GLYPH,
               top + RACE_LABEL_INSET);
    changed_.push_back({left + from, top, VideoMemory::WIDTH - from, RACE_LABEL_HEIGHT});
  }

  // The help in the middle of the grid, in the console's cells: lit glyphs on black, as one
  // program's help stands on its screen.
  void paint_help(const std::vector<std::string>& lines) {
    constexpr int GLYPH = 8;
    const HelpBox box = help_box(lines, grid_.width() / GLYPH, grid_.height() / GLYPH);
    for (int row = 0; row < box.rows; ++row) {
      std::string text;
      for (int column = 0; column < box.columns; ++column) text += box.cell(lines, row, column);
      paint_text(text, box.left * GLYPH, (box.top + row) * GLYPH, LIT, BLACK);
    }
    changed_.push_back({box.left * GLYPH, box.top * GLYPH, box.columns * GLYPH, box.rows * GLYPH});
    help_shown_ = true;
  }

  // Text as the race's picture writes it: clipped only at the grid's edge.
  void paint_text(std::string_view text, int left, int top, Shade ink = LABEL, Shade paper = BAND) {
    constexpr int GLYPH = 8;
    for (std::size_t c = 0; c < text.size() && left + static_cast<int>(c + 1) * GLYPH <= grid_.width(); ++c) {
      const Glyph& glyph = glyph_for(static_cast<std::uint8_t>(text[c]));
      for (int row = 0; row < GLYPH; ++row) {
        std::uint8_t* pixel = at(left + static_cast<int>(c) * GLYPH, top + row);
        for (int bit = 0; bit < GLYPH; ++bit)
          pixel[bit] = (glyph[static_cast<std::size_t>(row)] >> (7 - bit)) & 1 ? ink : paper;
      }
    }
  }

  // Takes the window's surface as it now is and draws the whole grid into it, between black
  // borders.
  void lay_out() {
    // The display server's own shared memory, not a texture that a software GL would draw again
    // whole at every frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    surface_ = SDL_GetWindowSurface(window_.window());
    changed_.clear();
    if (surface_ == nullptr || surface_->format->BytesPerPixel != 4) {
      surface_ = nullptr;  // drawn again at the next frame
      return;
    }
    for (std::size_t i = 0; i < colours_.size(); ++i)
      mapped_[i] = SDL_MapRGB(surface_->format, static_cast<Uint8>(colours_[i] >> 16),
                              static_cast<Uint8>(colours_[i] >> 8), static_cast<Uint8>(colours_[i]));
    shape_ = shown_box(surface_->w, surface_->h, grid_.width(), grid_.height());
    columns_ = spans(shape_.w, grid_.width());
    rows_ = spans(shape_.h, grid_.height());
    SDL_FillRect(surface_, nullptr, mapped_[BLACK]);
    copy({0, 0, grid_.width(), grid_.height()});
    SDL_UpdateWindowSurface(window_.window());
  }

  // The grid's pixels, first to last, that each of `shown` pixels across (or down) the window
  // shows: sharp scaling. Made larger, each shows the one under its middle; made smaller, each
  // shows the brightest of those it covers, so that no bar and no stroke of a glyph is lost.
  struct Span {
    int first, last;
  };
  static std::vector<Span> spans(int shown, int pixels) {
    std::vector<Span> spans(static_cast<std::size_t>(shown));
    for (int i = 0; i < shown; ++i) {
      const int middle = (2 * i + 1) * pixels / (2 * shown);
      const int first = i * pixels / shown, last = (i + 1) * pixels / shown - 1;
      spans[static_cast<std::size_t>(i)] = shown >= pixels ? Span{middle, middle} : Span{first, std::max(first, last)};
    }
    return spans;
  }

  // Scales the grid's rectangle `area` into the window's surface; answers where it went.
  SDL_Rect copy(const SDL_Rect& area) {
    // The window's pixels from the first that shows any of the grid's pixels from `from` to the
    // first that shows only those from `to` on.
    const auto between = [](const std::vector<Span>& spans, int from, int to) {
      const auto begin = std::partition_point(spans.begin(), spans.end(), [&](const Span& s) { return s.last < from; });
      const auto end = std::partition_point(begin, spans.end(), [&](const Span& s) { return s.first < to; });
      return std::pair{static_cast<int>(begin - spans.begin()), static_cast<int>(end - spans.begin())};
    };
    const auto [x0, x1] = between(columns_, area.x, area.x + area.w);
    const auto [y0, y1] = between(rows_, area.y, area.y + area.h);
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    const std::uint32_t* above = nullptr;  // the row before, when it shows the same rows of the grid
    for (int y = y0; y < y1; ++y) {
      auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface_->pixels) +
                                                   static_cast<std::ptrdiff_t>(shape_.y + y) * surface_->pitch) +
                  shape_.x;
      const Span down = rows_[static_cast<std::size_t>(y)];
      // Rows stretched by the monitor's shape repeat the row above.
      if (above != nullptr && y > y0 && rows_[static_cast<std::size_t>(y - 1)].first == down.first) {
        std::memcpy(out + x0, above + x0, static_cast<std::size_t>(x1 - x0) * sizeof(std::uint32_t));
        above = out;
        continue;
      }
      // The brightest of the grid's rows this one shows, where it shows more than one.
      const std::uint8_t* in = at(0, down.first);
      if (down.last > down.first) {
        const int from = columns_[static_cast<std::size_t>(x0)].first;
        const int to = columns_[static_cast<std::size_t>(x1 - 1)].last + 1;
        brightest_.assign(in, in + grid_.width());
        for (int row = down.first + 1; row <= down.last; ++row)
          for (int column = from; column < to; ++column)
            brightest_[static_cast<std::size_t>(column)] =
                std::max(brightest_[static_cast<std::size_t>(column)], at(0, row)[column]);
        in = brightest_.data();
      }
      for (int x = x0; x < x1; ++x) {
        const Span across = columns_[static_cast<std::size_t>(x)];
        std::uint8_t shade = in[across.first];
        for (int column = across.first + 1; column <= across.last; ++column) shade = std::max(shade, in[column]);
        out[x] = mapped_[shade];
      }
      above = out;
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    return {shape_.x + x0, shape_.y + y0, x1 - x0, y1 - y0};
  }

  std::array<std::uint32_t, SHADES> colours_{};  // by shade, as 0xAARRGGBB
  std::array<Uint32, SHADES> mapped_{};          // by shade, in the surface's format
  RaceGrid grid_;
  std::vector<Drawn> drawn_;
  std::vector<std::uint8_t> shades_;
  std::vector<SDL_Rect> changed_;  // the grid's rectangles painted since the window last got them
  bool help_shown_ = false;
  SdlWindow window_;
  SDL_Surface* surface_ = nullptr;       // the window's, until it is resized
  Box shape_;                            // where the grid stands in it
  std::vector<Span> columns_, rows_;     // the grid's columns and rows each of its pixels shows
  std::vector<std::uint8_t> brightest_;  // a row of the grid, brightest of several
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

  // Opens the device; answers the problem, or none.
  Problem start() {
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
Part* started(pc::Problem& problem, Arguments... arguments) {
  auto part = std::make_unique<Part>(arguments...);
  problem = part->start();
  return problem ? nullptr : part.release();
}

}  // namespace

extern "C" pc::SampleSink* sorttest_open_audio(pc::Problem& problem) { return started<pc::AudioDevice>(problem); }

extern "C" pc::Presenter* sorttest_open_window(std::string_view program, pc::Phosphor colour, pc::Problem& problem) {
  return started<pc::WindowPresenter>(problem, program, colour);
}

extern "C" pc::RaceWindow* sorttest_open_race_window(std::size_t tiles, pc::Phosphor colour, pc::Problem& problem) {
  return started<pc::RaceGridWindow>(problem, tiles, colour);
}
