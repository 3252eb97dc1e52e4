// The window, in a module of its own that links SDL2: loaded only when a run asks for a window,
// or for sound, which SDL plays with a window or without one. The programs reach it only
// through the table of window_module.h; every function of the table keeps the module's C++
// exceptions to itself.
#include <SDL.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/run/highlight.h"
#include "host/run/timeline.h"
#include "host/screens/race_grid.h"
#include "host/screens/window_layout.h"
#include "host/screens/window_module.h"
#include "host/screens/x_errors.h"
#include "host/show/pc_keys.h"
#include "machine/font.h"

static_assert(SORTTEST_PICTURE_WIDTH == pc::VideoMemory::WIDTH && SORTTEST_PICTURE_HEIGHT == pc::VideoMemory::HEIGHT &&
              SORTTEST_PICTURE_BYTES_PER_ROW == pc::VideoMemory::BYTES_PER_ROW &&
              SORTTEST_FRESHEST_AGE == pc::Highlight::FRESH && SORTTEST_MOST_MARK == pc::MARKS);

// The module's windows and its audio device, which the programs hold by these pointers.
struct sorttest_window {
  virtual ~sorttest_window() = default;
  virtual std::size_t listen(std::int64_t deadline, sorttest_input* inputs, std::size_t capacity) = 0;
  virtual void toggle_full_screen() = 0;
};
struct sorttest_audio {
  virtual ~sorttest_audio() = default;
  virtual void play(const std::int16_t* samples, std::size_t count) = 0;
};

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
constexpr int GLYPH = 8;  // the console typeface's cell, square
constexpr std::size_t PICTURE_BYTES = VideoMemory::BYTES_PER_ROW * VideoMemory::HEIGHT;

std::string_view view_of(sorttest_text text) { return {text.data, text.size}; }

// CLOCK_MONOTONIC now, the clock of the table's deadlines.
std::int64_t monotonic_now() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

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

// Runs `start` with standard error closed for the while: the display and sound libraries
// print their complaints there themselves (ALSA, on a host without a sound card, eight lines of
// them), and what went wrong is told in one line of our own from SDL's error instead.
template <class Start>
auto quietly(Start start) {
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && nowhere >= 0) ::dup2(nowhere, STDERR_FILENO);
  const auto started = start();
  if (saved >= 0 && nowhere >= 0) ::dup2(saved, STDERR_FILENO);
  if (nowhere >= 0) ::close(nowhere);
  if (saved >= 0) ::close(saved);
  return started;
}

// Starts SDL's video quietly.
bool init_quietly() {
  return quietly([] {
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!started) quit_part(SDL_INIT_VIDEO);  // what did start is given back
    return started;
  });
}

// A picture of `width` x `height` pixels, each a shade (an index into its colours, the brighter
// the higher), scaled sharp into a window's surface at the monitor's shape of a pixel between
// black borders: the display server's own shared memory, not a texture that a software GL
// would draw again whole at every frame. Only the rectangles painted since the last frame are
// scaled and sent to the display, so that a still picture costs nothing and a moving one what
// moves, not the window's size.
class ShadedPicture {
 public:
  // What a machine's screen showed when it was last painted.
  struct Painted {
    bool painted = false;
    std::array<std::uint8_t, PICTURE_BYTES> rows{};
    Highlight::Ages marks{};
  };

  // Every pixel starts as `background`; a machine's lit pixels are the shade `lit` on, by their
  // column's mark.
  ShadedPicture(int width, int height, std::vector<std::uint32_t> colours, std::uint8_t background, std::uint8_t lit)
      : width_(width), height_(height), colours_(std::move(colours)), lit_(lit) {
    shades_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), background);
  }

  int width() const { return width_; }
  int height() const { return height_; }
  std::uint8_t* at(int x, int y) {
    return shades_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }
  void fill(std::uint8_t shade) { std::fill(shades_.begin(), shades_.end(), shade); }
  // Notes the picture's `area` as painted, to be sent with the next frame.
  void changed(const SDL_Rect& area) { changes_.push_back(area); }
  const std::vector<SDL_Rect>& changes() const { return changes_; }

  // Paints the bytes of a machine's screen that differ from what it showed, or whose columns'
  // marks did, with its top left at (left, top), and notes each run of changed rows, across the
  // bytes that changed in it, as changed: a sort moves few bars at a frame, often far apart.
  void paint_screen(const sorttest_picture& picture, Painted& painted, int left, int top) {
    static constexpr Highlight::Ages NO_MARKS{};
    const std::uint8_t* marks = picture.marks != nullptr ? picture.marks : NO_MARKS.data();
    std::array<bool, VideoMemory::BYTES_PER_ROW> aged{};
    bool any_aged = false;
    for (std::size_t x = 0; x < painted.marks.size(); ++x)
      if (marks[x] != painted.marks[x]) aged[x / 8] = any_aged = true;
    std::copy_n(marks, painted.marks.size(), painted.marks.begin());
    SDL_Rect run{0, 0, 0, 0};  // the rows changed last, in the screen
    const auto close_run = [&] {
      if (run.h > 0) changed({left + run.x, top + run.y, run.w, run.h});
      run.h = 0;
    };
    for (int y = 0; y < VideoMemory::HEIGHT; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * VideoMemory::BYTES_PER_ROW;
      // Most rows stand as they were: a whole row compared at once.
      if (painted.painted && !any_aged &&
          std::memcmp(picture.rows + row, painted.rows.data() + row, VideoMemory::BYTES_PER_ROW) == 0) {
        close_run();
        continue;
      }
      int first_x = VideoMemory::WIDTH, end_x = 0;
      for (std::size_t b = 0; b < VideoMemory::BYTES_PER_ROW; ++b) {
        const std::uint8_t bits = picture.rows[row + b];
        if (painted.painted && bits == painted.rows[row + b] && !aged[b]) continue;
        painted.rows[row + b] = bits;
        const int x = static_cast<int>(b) * 8;
        std::uint8_t* pixel = at(left + x, top + y);
        for (int bit = 0; bit < 8; ++bit)
          pixel[bit] = (bits >> (7 - bit)) & 1 ? static_cast<std::uint8_t>(lit_ + marks[x + bit]) : std::uint8_t{0};
        first_x = std::min(first_x, x);
        end_x = x + 8;
      }
      if (end_x == 0) {  // only marks of unlit columns changed
        close_run();
        continue;
      }
      if (run.h == 0) run = {first_x, y, end_x - first_x, 0};
      const int run_end = std::max(run.x + run.w, end_x);
      run.x = std::min(run.x, first_x);
      run.w = run_end - run.x;
      ++run.h;
    }
    close_run();
    painted.painted = true;
  }

  // Takes the window's surface as it now is and copies the whole picture into it, between
  // black borders; answers whether the window has a surface to draw in. The caller sends it.
  bool lay_out(SDL_Window* window) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    surface_ = SDL_GetWindowSurface(window);
    changes_.clear();
    if (surface_ == nullptr || surface_->format->BytesPerPixel != 4) {
      surface_ = nullptr;  // laid out again at the next frame
      return false;
    }
    mapped_.clear();
    for (const std::uint32_t colour : colours_) mapped_.push_back(map(colour));
    shape_ = shown_box(surface_->w, surface_->h, width_, height_);
    columns_ = spans(shape_.w, width_);
    rows_ = spans(shape_.h, height_);
    SDL_FillRect(surface_, nullptr, map(0));
    copy({0, 0, width_, height_});
    return true;
  }
  bool laid_out() const { return surface_ != nullptr; }
  SDL_Surface* surface() const { return surface_; }
  const Box& shape() const { return shape_; }
  Uint32 mapped(std::uint8_t shade) const { return mapped_[shade]; }
  Uint32 map(std::uint32_t rgb) const {
    return SDL_MapRGB(surface_->format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                      static_cast<Uint8>(rgb));
  }

  // Scales what was painted since the last frame into the surface; answers the window's
  // rectangles it went to.
  std::vector<SDL_Rect> copy_changes() {
    std::vector<SDL_Rect> shown;
    for (const SDL_Rect& area : changes_) shown.push_back(copy(area));
    changes_.clear();
    return shown;
  }

  // The window's pixels that show any of the picture's `area`.
  SDL_Rect covering(const SDL_Rect& area) const {
    const auto [x0, x1] = between(columns_, area.x, area.x + area.w);
    const auto [y0, y1] = between(rows_, area.y, area.y + area.h);
    return {shape_.x + x0, shape_.y + y0, x1 - x0, y1 - y0};
  }
  // The window's pixels that show only pixels of the picture's `area`.
  SDL_Rect inside(const SDL_Rect& area) const {
    const auto [x0, x1] = within(columns_, area.x, area.x + area.w);
    const auto [y0, y1] = within(rows_, area.y, area.y + area.h);
    return {shape_.x + x0, shape_.y + y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }

 private:
  // The picture's pixels, first to last, that each of `shown` pixels across (or down) the
  // window shows: sharp scaling. Made larger, each shows the one under its middle; made
  // smaller, each shows the brightest of those it covers, so that no bar and no stroke of a
  // glyph is lost.
  struct Span {
    int first, last;
  };
  static std::vector<Span> spans(int shown, int pixels) {
    std::vector<Span> spans(static_cast<std::size_t>(std::max(shown, 0)));
    for (int i = 0; i < shown; ++i) {
      const int middle = (2 * i + 1) * pixels / (2 * shown);
      const int first = i * pixels / shown, last = (i + 1) * pixels / shown - 1;
      spans[static_cast<std::size_t>(i)] = shown >= pixels ? Span{middle, middle} : Span{first, std::max(first, last)};
    }
    return spans;
  }
  // The window's pixels from the first that shows any of the picture's pixels from `from` to
  // the first that shows only those from `to` on.
  static std::pair<int, int> between(const std::vector<Span>& spans, int from, int to) {
    const auto begin = std::partition_point(spans.begin(), spans.end(), [&](const Span& s) { return s.last < from; });
    const auto end = std::partition_point(begin, spans.end(), [&](const Span& s) { return s.first < to; });
    return {static_cast<int>(begin - spans.begin()), static_cast<int>(end - spans.begin())};
  }
  // The window's pixels that show only those from `from` to before `to`.
  static std::pair<int, int> within(const std::vector<Span>& spans, int from, int to) {
    const auto begin = std::partition_point(spans.begin(), spans.end(), [&](const Span& s) { return s.first < from; });
    const auto end = std::partition_point(begin, spans.end(), [&](const Span& s) { return s.last < to; });
    return {static_cast<int>(begin - spans.begin()), static_cast<int>(end - spans.begin())};
  }

  // Scales the picture's rectangle `area` into the window's surface; answers where it went.
  SDL_Rect copy(const SDL_Rect& area) {
    const SDL_Rect to = covering(area);
    const int x0 = to.x - shape_.x, x1 = x0 + to.w, y0 = to.y - shape_.y, y1 = y0 + to.h;
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    const std::uint32_t* above = nullptr;  // the row before, when it shows the same rows of the picture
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
      // The brightest of the picture's rows this one shows, where it shows more than one.
      const std::uint8_t* in = at(0, down.first);
      if (down.last > down.first) {
        const int from = columns_[static_cast<std::size_t>(x0)].first;
        const int end = columns_[static_cast<std::size_t>(x1 - 1)].last + 1;
        brightest_.assign(in, in + width_);
        for (int row = down.first + 1; row <= down.last; ++row)
          for (int column = from; column < end; ++column)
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
    return to;
  }

  int width_, height_;
  std::vector<std::uint32_t> colours_;  // by shade, as 0xRRGGBB
  std::uint8_t lit_;
  std::vector<std::uint8_t> shades_;
  std::vector<SDL_Rect> changes_;        // painted since the window last got them
  SDL_Surface* surface_ = nullptr;       // the window's, until it is resized
  std::vector<Uint32> mapped_;           // by shade, in the surface's format
  Box shape_;                            // where the picture stands in it
  std::vector<Span> columns_, rows_;     // the picture's columns and rows each of its pixels shows
  std::vector<std::uint8_t> brightest_;  // a row of the picture, brightest of several
};

// The timeline under the picture, in the phosphor's colour on black as the picture is: each
// phase a bar from its start to its end, filled up to the moment shown, a tick where each
// begins, each wait for a key a thin line, and the moment shown as a tall mark. A press on it,
// and a drag on from there to the release, asks for the moment under the pointer.
class TimelineStrip {
 public:
  void take(const sorttest_program_frame& frame) {
    timeline_.shown = frame.shown;
    timeline_.end = frame.end;
    const auto stretches = [](const sorttest_stretch* from, std::size_t count, std::vector<Timeline::Stretch>& to) {
      to.clear();
      for (std::size_t i = 0; i < count; ++i) to.push_back({{}, from[i].from, from[i].to});
    };
    stretches(frame.phases, frame.phase_count, timeline_.phases);
    stretches(frame.waits, frame.wait_count, timeline_.waits);
  }
  // Where it stands under `picture` in a window `height` tall: over the picture only while the
  // person watching moves through the run; nowhere before the run has anything to show.
  Box place(const Box& picture, int height, bool seeking) const {
    return timeline_.end == 0 ? Box{} : timeline_strip(picture, height, seeking);
  }
  const Box& strip() const { return strip_; }
  // Drawn next whatever it shows.
  void forget() { columns_.clear(); }

  // Draws it at `strip` when it would look other than it last did, or `again`; answers whether
  // it drew.
  bool draw(SDL_Surface* surface, Uint32 lit, Uint32 dark, const Box& strip, bool again) {
    strip_ = strip;
    if (strip_.empty()) return false;
    std::vector<int> columns{strip_.x, strip_.y, strip_.w, strip_.h, column(timeline_.shown)};
    for (const std::vector<Timeline::Stretch>* stretches : {&timeline_.phases, &timeline_.waits})
      for (const Timeline::Stretch& stretch : *stretches) {
        columns.push_back(column(stretch.from));
        columns.push_back(column(stretch.to));
      }
    if (!again && columns == columns_) return false;
    columns_ = std::move(columns);
    const auto fill = [surface](Uint32 colour, int x, int y, int w, int h) {
      const SDL_Rect rect{x, y, w, h};
      SDL_FillRect(surface, &rect, colour);
    };
    fill(dark, strip_.x, strip_.y, strip_.w, strip_.h);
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
      fill(dark, from, bar_top, to - from, bar);
      fill(lit, from, bar_top + bar / 2, to - from, 1);
    }
    // The mark stands apart from the bars by a dark column on each side.
    fill(dark, shown - 2, bar_top, 5, bar);
    fill(lit, shown - 1, strip_.y + 1, 3, strip_.h - 2);
    return true;
  }

  // Takes a press, a move or a release of the mouse at (x, y) in the window's pixels.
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
  Box strip_;                 // where it was last placed; empty when nowhere
  std::vector<int> columns_;  // where it was last drawn, and the columns of its marks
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
    gone_window_errors_.emplace();
    if (!init_quietly()) {
      gone_window_errors_.reset();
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
  // the mouse. Answers the problem, or empty.
  std::string open(const std::string& title, int width, int height, std::function<void()> redraw,
                   Pointer pointer = {}) {
    redraw_ = std::move(redraw);
    pointer_ = std::move(pointer);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) return SDL_GetError();
    gone_window_errors_->watch_window();
    SDL_StartTextInput();
    return {};
  }
  SDL_Window* window() const { return window_; }

  void title(std::string_view title) {
    if (title != title_) {
      title_ = title;
      SDL_SetWindowTitle(window_, title_.c_str());
    }
  }

  // Waits until `deadline` on CLOCK_MONOTONIC or until input comes, whichever is first.
  void listen(std::int64_t deadline, std::vector<Input>& inputs) {
    constexpr std::int64_t MILLISECOND = 1'000'000;
    const std::size_t before = inputs.size();
    for (;;) {
      // Destroyed by someone else, the window is as good as closed.
      if (gone_window_errors_ && gone_window_errors_->window_destroyed()) {
        inputs.push_back({Input::Kind::Close});
        return;
      }
      const std::int64_t left = (deadline - monotonic_now() + MILLISECOND - 1) / MILLISECOND;
      SDL_Event event;
      const int got = left > 0 ? SDL_WaitEventTimeout(&event, static_cast<int>(std::min<std::int64_t>(left, 1000)))
                               : SDL_PollEvent(&event);
      if (got != 0) take(event, inputs);
      // A second with nothing drawn (a pause) makes no request on the window that would fail
      // once someone else has destroyed it: its title, set again, is one.
      else if (left > 0) SDL_SetWindowTitle(window_, title_.c_str());
      // Events still waiting past the deadline are taken at the next call.
      if (inputs.size() > before || monotonic_now() >= deadline) return;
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
    gone_window_errors_.reset();  // once SDL's connections to the server are closed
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

  std::optional<GoneWindowErrors> gone_window_errors_;  // while SDL's video runs
  bool started_ = false;
  bool full_screen_ = false;
  SDL_Window* window_ = nullptr;
  std::function<void()> redraw_;
  Pointer pointer_;
  std::string title_;
};

// A window of the module's as the programs hold it: what the person watching did, handed over
// as much at a time as the caller has room for.
class ListenedWindow : public sorttest_window {
 public:
  std::size_t listen(std::int64_t deadline, sorttest_input* inputs, std::size_t capacity) override {
    if (waiting_.empty()) window_.listen(deadline, waiting_);
    const std::size_t count = std::min(capacity, waiting_.size());
    for (std::size_t i = 0; i < count; ++i)
      inputs[i] = {static_cast<std::uint8_t>(waiting_[i].kind), waiting_[i].code, waiting_[i].at};
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
  }
  void toggle_full_screen() override { window_.toggle_full_screen(); }

 protected:
  SdlWindow window_;

 private:
  std::vector<Input> waiting_;
};

// Each channel of `colour` at `grey` / 255 of its strength.
std::uint32_t share_of(std::uint32_t colour, std::uint8_t grey) {
  std::uint32_t shared = 0;
  for (int shift : {0, 8, 16}) shared |= (((colour >> shift) & 0xFFu) * grey / 255u) << shift;
  return shared;
}

// After `lit`, the colours of a lit pixel by its column's mark, from none to a comparison's freshest.
std::vector<std::uint32_t> with_lit_shades(std::vector<std::uint32_t> colours, const sorttest_colours& lit) {
  for (std::uint8_t mark = 0; mark <= MARKS; ++mark) colours.push_back(marked_rgb(lit.lit, lit.highlight, mark));
  return colours;
}

// One machine's screen, scaled sharp to the window at 4:3 between black borders, with the
// timeline under it.
class ProgramWindow final : public ListenedWindow {
 public:
  ProgramWindow(std::string_view program, const sorttest_colours& colours)
      : program_(program),
        lit_(colours.lit),
        picture_(VideoMemory::WIDTH, VideoMemory::HEIGHT, with_lit_shades({0}, colours), 0, 1) {}
  ~ProgramWindow() override { window_.close(); }

  // Opens the window; answers the problem, or empty.
  std::string start() {
    if (std::string problem = window_.start(); !problem.empty()) return problem;
    int width = DEFAULT_WIDTH, height = DEFAULT_HEIGHT;
    const SDL_Rect usable = SdlWindow::usable();
    if (usable.w > 0 && (usable.w < width || usable.h < height)) {
      width = SMALL_WIDTH;
      height = SMALL_HEIGHT;
    }
    return window_.open(
        program_, width, height, [this] { lay_out(); },
        [this](const SDL_Event& event, int x, int y, std::vector<Input>& inputs) {
          timeline_.pointer(event, x, y, inputs);
        });
  }

  void show(const sorttest_program_frame& frame) {
    window_.title(view_of(frame.title));
    timeline_.take(frame);
    seeking_ = frame.seeking != 0;
    picture_.paint_screen(frame.picture, painted_, 0, 0);
    if (!picture_.laid_out()) return lay_out();
    std::vector<SDL_Rect> shown;
    SDL_Surface* surface = picture_.surface();
    const Box strip = timeline_.place(picture_.shape(), surface->h, seeking_);
    bool again = false;
    if (!(strip == timeline_.strip())) {
      // Where it stood goes back to what lies under it.
      const Box& old = timeline_.strip();
      if (!old.empty()) {
        const SDL_Rect cleared{old.x, old.y, old.w, old.h};
        SDL_FillRect(surface, &cleared, picture_.map(0));
        shown.push_back(cleared);
        picture_.changed({0, 0, picture_.width(), picture_.height()});
      }
      again = true;
    }
    const SDL_Rect on{strip.x, strip.y, strip.w, strip.h};
    for (const SDL_Rect& area : picture_.copy_changes()) {
      again = again || SDL_HasIntersection(&area, &on);
      shown.push_back(area);
    }
    if (timeline_.draw(surface, picture_.map(lit_), picture_.map(0), strip, again)) shown.push_back(on);
    // A frame that changed nothing, as while paused, costs nothing to show.
    if (!shown.empty()) SDL_UpdateWindowSurfaceRects(window_.window(), shown.data(), static_cast<int>(shown.size()));
  }

 private:
  // The whole window drawn again, as when it is resized or uncovered.
  void lay_out() {
    if (!painted_.painted || !picture_.lay_out(window_.window())) return;
    SDL_Surface* surface = picture_.surface();
    timeline_.draw(surface, picture_.map(lit_), picture_.map(0),
                   timeline_.place(picture_.shape(), surface->h, seeking_), true);
    SDL_UpdateWindowSurface(window_.window());
  }

  std::string program_;
  std::uint32_t lit_;
  ShadedPicture picture_;  // black, then lit by age
  ShadedPicture::Painted painted_;
  TimelineStrip timeline_;
  bool seeking_ = false;
};

// The race's grid in a window: the tiles in as many columns as give them the most room on the
// display, under their labels, the grid scaled sharp to the window at the monitor's shape of
// a pixel, black borders round it; the race's status in the title, and its help, when any,
// over the middle of the grid. Shown smaller than its own size, the labels are written at the
// display's own resolution, not shrunk with the screens, so that they stay legible.
class RaceGridWindow final : public ListenedWindow {
 public:
  RaceGridWindow(std::size_t tiles, const sorttest_colours& colours)
      : drawn_(tiles),
        colours_(
            with_lit_shades({0, share_of(colours.lit, RACE_BAND_GREY), share_of(colours.lit, RACE_LIT)}, colours)) {}
  ~RaceGridWindow() override { window_.close(); }

  // Opens the window; answers the problem, or empty.
  std::string start() {
    if (std::string problem = window_.start(); !problem.empty()) return problem;
    const SDL_Rect room = room_for_windows();
    grid_ = race_grid_for(drawn_.size(), room.w, room.h);
    // The gaps, and the places of a last row that is not full, stay as they start.
    picture_.emplace(grid_.width(), grid_.height(), colours_, BAND, LIT);
    // The grid at its own size where the display has room for it, else as large as it has.
    const auto shown_height = static_cast<double>(grid_.shown_height());
    const double scale = std::min({1.0, room.w / static_cast<double>(grid_.width()), room.h / shown_height});
    return window_.open("race", static_cast<int>(grid_.width() * scale), static_cast<int>(shown_height * scale),
                        [this] { lay_out(); });
  }

  void show(const sorttest_race_frame& frame) {
    window_.title(view_of(frame.title));
    if (help_shown_ && frame.help_count == 0) {
      // What the help covered is painted again, the tiles and labels whole.
      help_shown_ = false;
      picture_->fill(BAND);
      for (Drawn& drawn : drawn_) drawn = Drawn{};
      picture_->changed({0, 0, grid_.width(), grid_.height()});
    }
    for (std::size_t i = 0; i < frame.tile_count && i < drawn_.size(); ++i) {
      const sorttest_race_tile& tile = frame.tiles[i];
      Drawn& drawn = drawn_[i];
      picture_->paint_screen(tile.picture, drawn.screen, grid_.left(i), grid_.top(i));
      const std::string_view program = view_of(tile.program), standing = view_of(tile.standing);
      if (drawn.labelled && program == drawn.program && standing == drawn.standing) continue;
      // Mostly only the time at the right changes: only as many characters of the band as it
      // covers, now or before, go to the window.
      drawn.due = std::max(drawn.due, drawn.labelled && program == drawn.program
                                          ? std::max(standing.size(), drawn.standing.size())
                                          : WHOLE_LABEL);
      drawn.program = program;
      drawn.standing = standing;
      drawn.labelled = true;
      if (!native_labels()) paint_label(i);
    }
    if (frame.help_count > 0) paint_help(frame.help, frame.help_count);
    if (!picture_->laid_out()) return lay_out();
    // Scaled over, a label written at the display's resolution is written again.
    for (const SDL_Rect& area : native_labels() ? picture_->changes() : std::vector<SDL_Rect>{})
      for (std::size_t i = 0; i < drawn_.size(); ++i)
        if (const SDL_Rect band = band_of(i); SDL_HasIntersection(&area, &band)) drawn_[i].due = WHOLE_LABEL;
    std::vector<SDL_Rect> shown = picture_->copy_changes();
    write_labels(shown);
    // A frame that changed nothing, as while paused, costs nothing to show.
    if (!shown.empty()) SDL_UpdateWindowSurfaceRects(window_.window(), shown.data(), static_cast<int>(shown.size()));
  }

 private:
  // The shades of the grid's pixels; from LIT on, a lit pixel by its column's age.
  enum Shade : std::uint8_t { BLACK, BAND, LABEL, LIT };
  // A label's characters from the right to write again: all of them.
  static constexpr std::size_t WHOLE_LABEL = static_cast<std::size_t>(-1);
  // Written at the display's resolution, each row of a glyph is at most this many of its
  // pixels tall: the nearest to the monitor's shape of a pixel.
  static constexpr int GLYPH_ROW_MOST = 2;

  // What a tile showed when it was last painted.
  struct Drawn {
    ShadedPicture::Painted screen;
    bool labelled = false;
    std::string program, standing;
    std::size_t due = 0;  // the characters of the label, from its right, not yet in the window
  };

  static SDL_Rect room_for_windows() {
    const SDL_Rect room = SdlWindow::usable();
    return room.w > 0 ? room : SDL_Rect{0, 0, DEFAULT_WIDTH, DEFAULT_HEIGHT};
  }

  // The label band above tile `index`, in the grid.
  SDL_Rect band_of(std::size_t index) const {
    return {grid_.left(index), grid_.top(index) - RACE_LABEL_HEIGHT, VideoMemory::WIDTH, RACE_LABEL_HEIGHT};
  }
  // Whether the labels are written at the display's resolution: the grid is shown smaller than
  // its own size, where its glyphs would lose strokes.
  bool native_labels() const { return picture_->laid_out() && picture_->shape().w < grid_.width(); }

  // The band above tile `index` in the grid: the program and algorithm from its left, the
  // standing ending at its right, in the console's typeface, unless written at the display's
  // resolution.
  void paint_label(std::size_t index) {
    Drawn& drawn = drawn_[index];
    const SDL_Rect band = band_of(index);
    for (int y = 0; y < band.h; ++y) std::fill_n(picture_->at(band.x, band.y + y), band.w, BAND);
    if (!native_labels()) {
      paint_text(drawn.program, band.x, band.y + RACE_LABEL_INSET);
      paint_text(drawn.standing, band.x + band.w - static_cast<int>(drawn.standing.size()) * GLYPH,
                 band.y + RACE_LABEL_INSET);
    }
    const int from = drawn.due == WHOLE_LABEL ? 0 : std::max(0, band.w - static_cast<int>(drawn.due) * GLYPH);
    picture_->changed({band.x + from, band.y, band.w - from, band.h});
    drawn.due = 0;
  }

  // The help in the middle of the grid, in the console's cells: lit glyphs on black, as one
  // program's help stands on its screen.
  void paint_help(const sorttest_text* lines, std::size_t count) {
    std::vector<std::string> help;
    for (std::size_t i = 0; i < count; ++i) help.emplace_back(view_of(lines[i]));
    const HelpBox box = help_box(help, grid_.width() / GLYPH, grid_.height() / GLYPH);
    for (int row = 0; row < box.rows; ++row) {
      std::string text;
      for (int column = 0; column < box.columns; ++column) text += box.cell(help, row, column);
      paint_text(text, box.left * GLYPH, (box.top + row) * GLYPH, LIT, BLACK);
    }
    help_area_ = {box.left * GLYPH, box.top * GLYPH, box.columns * GLYPH, box.rows * GLYPH};
    picture_->changed(help_area_);
    help_shown_ = true;
  }

  // Text as the race's picture writes it: clipped only at the grid's edge.
  void paint_text(std::string_view text, int left, int top, Shade ink = LABEL, Shade paper = BAND) {
    for (std::size_t c = 0; c < text.size() && left + static_cast<int>(c + 1) * GLYPH <= grid_.width(); ++c) {
      const Glyph& glyph = glyph_for(static_cast<std::uint8_t>(text[c]));
      for (int row = 0; row < GLYPH; ++row) {
        std::uint8_t* pixel = picture_->at(left + static_cast<int>(c) * GLYPH, top + row);
        for (int bit = 0; bit < GLYPH; ++bit)
          pixel[bit] = (glyph[static_cast<std::size_t>(row)] >> (7 - bit)) & 1 ? ink : paper;
      }
    }
  }

  // The labels due, written into the window at its own resolution, where it shows only their
  // bands and no help over them; each rectangle written is added to `shown`.
  void write_labels(std::vector<SDL_Rect>& shown) {
    if (!native_labels()) return;
    SDL_Surface* surface = picture_->surface();
    const SDL_Rect help = help_shown_ ? picture_->covering(help_area_) : SDL_Rect{0, 0, 0, 0};
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    for (std::size_t i = 0; i < drawn_.size(); ++i) {
      Drawn& drawn = drawn_[i];
      if (drawn.due == 0 || !drawn.labelled) continue;
      const SDL_Rect band = picture_->inside(band_of(i));
      const std::size_t room = static_cast<std::size_t>(band.w / GLYPH);
      const int from = drawn.due == WHOLE_LABEL || drawn.due >= room
                           ? band.x
                           : band.x + band.w - static_cast<int>(drawn.due) * GLYPH;
      drawn.due = 0;
      const SDL_Rect due{from, band.y, band.x + band.w - from, band.h};
      if (due.w <= 0 || due.h <= 0) continue;
      const int tall = std::clamp((band.h - 2) / GLYPH, 1, GLYPH_ROW_MOST);
      const int top = band.y + (band.h - GLYPH * tall) / 2;
      // The program's words that leave a glyph's room before the standing.
      const std::string_view standing = std::string_view(drawn.standing).substr(0, room);
      const std::string_view program = whole_words(drawn.program, room - std::min(room, standing.size() + 1));
      const auto write = [&](int x, int y, std::uint8_t shade) {
        if (x < due.x || x >= due.x + due.w || y < due.y || y >= due.y + due.h) return;
        if (x >= help.x && x < help.x + help.w && y >= help.y && y < help.y + help.h) return;
        static_cast<std::uint32_t*>(surface->pixels)[static_cast<std::ptrdiff_t>(y) * surface->pitch / 4 + x] =
            picture_->mapped(shade);
      };
      for (int y = due.y; y < due.y + due.h; ++y)
        for (int x = due.x; x < due.x + due.w; ++x) write(x, y, BAND);
      const auto text = [&](std::string_view characters, int left) {
        for (std::size_t c = 0; c < characters.size(); ++c) {
          const Glyph& glyph = glyph_for(static_cast<std::uint8_t>(characters[c]));
          for (int row = 0; row < GLYPH * tall; ++row)
            for (int bit = 0; bit < GLYPH; ++bit)
              if ((glyph[static_cast<std::size_t>(row / tall)] >> (7 - bit)) & 1)
                write(left + static_cast<int>(c) * GLYPH + bit, top + row, LABEL);
        }
      };
      text(program, band.x);
      text(standing, band.x + band.w - static_cast<int>(standing.size()) * GLYPH);
      shown.push_back(due);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  }

  // The longest start of `text` of whole words that is at most `room` characters long, without
  // the comma a cut leaves; the first word cut short when even it is longer.
  static std::string_view whole_words(std::string_view text, std::size_t room) {
    if (text.size() <= room) return text;
    const std::size_t cut = text.rfind(' ', room);
    if (cut == std::string_view::npos) return text.substr(0, room);
    text = text.substr(0, cut);
    while (!text.empty() && (text.back() == ' ' || text.back() == ',')) text.remove_suffix(1);
    return text;
  }

  // Takes the window's surface as it now is and draws the whole grid into it, between black
  // borders, the labels as the window's size wants them.
  void lay_out() {
    if (!picture_->lay_out(window_.window())) return;
    for (std::size_t i = 0; i < drawn_.size(); ++i)
      if (drawn_[i].labelled) {
        drawn_[i].due = WHOLE_LABEL;
        paint_label(i);
        drawn_[i].due = WHOLE_LABEL;
      }
    std::vector<SDL_Rect> shown = picture_->copy_changes();
    write_labels(shown);
    SDL_UpdateWindowSurface(window_.window());
  }

  std::vector<Drawn> drawn_;
  std::vector<std::uint32_t> colours_;  // by shade
  RaceGrid grid_;
  std::optional<ShadedPicture> picture_;  // the grid, once the display's room is known
  bool help_shown_ = false;
  SDL_Rect help_area_{0, 0, 0, 0};  // where the help was painted in the grid
};

// The host's audio device, fed from a queue. The sound is made as the emulated clock goes by,
// which the pacing keeps in step with the wall clock; when more than a tenth of a second stands
// in the queue (the silence of a wait for a key, or a speed the sound cannot keep up with), the
// queue is emptied, so that what is heard is the newest.
class AudioDevice final : public sorttest_audio {
 public:
  AudioDevice(std::uint32_t rate, std::uint8_t channels, std::uint16_t buffer)
      : rate_(rate), channels_(channels), buffer_(buffer), latency_bytes_(rate / 10 * 2 * channels) {}
  ~AudioDevice() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (started_) quit_part(SDL_INIT_AUDIO);
  }

  // Opens the device; answers the problem, or empty.
  std::string start() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!quietly([] { return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; })) return SDL_GetError();
    started_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(rate_);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = channels_;
    wanted.samples = buffer_;
    device_ = quietly([&wanted] { return SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0); });
    if (device_ == 0) return SDL_GetError();
    SDL_PauseAudioDevice(device_, 0);
    return {};
  }

  void play(const std::int16_t* samples, std::size_t count) override {
    if (SDL_GetQueuedAudioSize(device_) > latency_bytes_) SDL_ClearQueuedAudio(device_);
    SDL_QueueAudio(device_, samples, static_cast<Uint32>(count * sizeof(std::int16_t)));
  }

 private:
  std::uint32_t rate_;     // 16-bit samples a second in each channel
  std::uint8_t channels_;  // 1 mono, 2 stereo
  std::uint16_t buffer_;   // samples of each channel handed on at a time
  Uint32 latency_bytes_;   // a tenth of a second
  bool started_ = false;
  SDL_AudioDeviceID device_ = 0;
};

// What failed, for the programs to say.
void tell(std::string_view why, char* problem, std::size_t capacity) {
  if (capacity == 0) return;
  const std::size_t size = std::min(why.size(), capacity - 1);
  std::memcpy(problem, why.data(), size);
  problem[size] = '\0';
}

// A window or the audio device, started; null, with the problem told, when it did not start.
template <class Part, class... Arguments>
Part* started(char* problem, std::size_t capacity, Arguments... arguments) noexcept {
  try {
    auto part = std::make_unique<Part>(arguments...);
    const std::string why = part->start();
    if (why.empty()) return part.release();
    tell(why, problem, capacity);
  } catch (const std::exception& error) {
    tell(error.what(), problem, capacity);
  }
  return nullptr;
}

// A call that must not let an exception out to the programs: what fails is left undone.
template <class Call>
void guarded(Call call) noexcept {
  try {
    call();
  } catch (...) {}
}

sorttest_window* open_program_window(sorttest_text name, sorttest_colours colours, char* problem,
                                     std::size_t capacity) noexcept {
  return started<ProgramWindow>(problem, capacity, view_of(name), colours);
}

sorttest_window* open_race_window(std::size_t tiles, sorttest_colours colours, char* problem,
                                  std::size_t capacity) noexcept {
  return started<RaceGridWindow>(problem, capacity, tiles, colours);
}

void show_program(sorttest_window* window, const sorttest_program_frame* frame) noexcept {
  guarded([&] { static_cast<ProgramWindow*>(window)->show(*frame); });
}

void show_race(sorttest_window* window, const sorttest_race_frame* frame) noexcept {
  guarded([&] { static_cast<RaceGridWindow*>(window)->show(*frame); });
}

std::size_t listen(sorttest_window* window, std::int64_t deadline, sorttest_input* inputs,
                   std::size_t capacity) noexcept {
  std::size_t count = 0;
  try {
    count = window->listen(deadline, inputs, capacity);
  } catch (...) {
    // A window that can hear no more is as good as closed.
    if (capacity > 0) inputs[count++] = {static_cast<std::uint8_t>(Input::Kind::Close), 0, 0};
  }
  return count;
}

void toggle_full_screen(sorttest_window* window) noexcept {
  guarded([&] { window->toggle_full_screen(); });
}

void close(sorttest_window* window) noexcept { delete window; }

sorttest_audio* open_audio(std::uint32_t rate, std::uint8_t channels, std::uint16_t buffer, char* problem,
                           std::size_t capacity) noexcept {
  return started<AudioDevice>(problem, capacity, rate, channels, buffer);
}

void play(sorttest_audio* audio, const std::int16_t* samples, std::size_t count) noexcept {
  guarded([&] { audio->play(samples, count); });
}

void close_audio(sorttest_audio* audio) noexcept { delete audio; }

constexpr sorttest_window_module TABLE{
    SORTTEST_WINDOW_INTERFACE,
    open_program_window,
    open_race_window,
    show_program,
    show_race,
    listen,
    toggle_full_screen,
    close,
    open_audio,
    play,
    close_audio,
};

}  // namespace
}  // namespace pc

extern "C" __attribute__((visibility("default"))) const sorttest_window_module* sorttest_window_table(void) {
  return &pc::TABLE;
}
