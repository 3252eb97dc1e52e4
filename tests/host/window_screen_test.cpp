// The window, on a virtual X display: keys sent to it, its picture read back from the X server
// and compared with the video memory, and a window closed mid-sort.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <functional>
#include <thread>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/outputs/gif_recorder.h"
#include "host/run/highlight.h"
#include "host/screens/pacing.h"
#include "host/screens/race_grid.h"
#include "host/screens/window.h"
#include "host/screens/window_layout.h"
#include "host/show/race_watch.h"
#include "machine/font.h"
#include "machine/video_memory.h"
#include "support/host/fixtures.h"
#include "support/host/watching.h"

#ifdef SORTTEST_X11_TESTS
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Status  // Xlib's name for int, which would hide the screens' status
#endif

namespace sorttest::testing {
namespace {

#ifdef SORTTEST_X11_TESTS

using Picture = std::vector<std::uint8_t>;  // 640 x 200, one byte a pixel, 1 for lit

// A window of the program under test, as the X server shows it.
class ShownWindow {
 public:
  explicit ShownWindow(const VirtualDisplay& display) : display_name_(display.name()) {
    // A request the server refuses (a window read back while it is being resized) fails that
    // read, not the whole test binary: Xlib's own handler would exit and leave the programs
    // under test running.
    XSetErrorHandler([](::Display*, XErrorEvent* error) {
      ADD_FAILURE() << "X error " << static_cast<int>(error->error_code) << " on request "
                    << static_cast<int>(error->request_code);
      return 0;
    });
    display_ = XOpenDisplay(display_name_.c_str());
  }
  ~ShownWindow() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  // Waits for the program's window to appear; answers whether it did.
  bool find(const std::string& program) {
    std::string id;
    shell("DISPLAY=" + display_name_ + " timeout 20 xdotool search --sync --onlyvisible --name '^" + program +
              " ' 2>/dev/null",
          &id);
    if (id.empty()) return false;
    id_ = std::stoul(id);
    return shell("DISPLAY=" + display_name_ + " xdotool windowfocus --sync " + std::to_string(id_)) == 0;
  }
  // The window's title.
  std::string title() const {
    std::string name;
    shell("DISPLAY=" + display_name_ + " xdotool getwindowname " + std::to_string(id_), &name);
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
  }
  void key(const std::string& name) const {
    shell("DISPLAY=" + display_name_ + " xdotool key --clearmodifiers " + name);
  }
  // Asks the window to close, as a window manager does when its close button is pressed.
  void close() const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id_;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, id_, False, NoEventMask, &event);
    XFlush(display_);
  }
  // Destroys the window from this connection, as another client (a window tool) can.
  void destroy() const {
    XDestroyWindow(display_, id_);
    XFlush(display_);
  }
  // The window's picture, each of its `width` x `height` pixels (the machine's 640 x 200 unless
  // said) read at the middle of where the window shows it: each pixel 12/5 as tall as wide, so
  // that a machine's screen stands at 4:3. Lit where green is above `dark`.
  Picture capture(int width = pc::VideoMemory::WIDTH, int height = pc::VideoMemory::HEIGHT,
                  unsigned long dark = 0x8000) const {
    Picture picture;
    for (std::uint32_t colour : colour_picture(width, height)) picture.push_back((colour & 0xFF00) > dark ? 1 : 0);
    return picture;
  }
  // The same pixels' colours, as 0xRRGGBB.
  std::vector<std::uint32_t> colour_picture(int width = pc::VideoMemory::WIDTH,
                                            int height = pc::VideoMemory::HEIGHT) const {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, id_, &attributes);
    const int window_w = attributes.width, window_h = attributes.height;
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(width * height), 0);
    XImage* image = XGetImage(display_, id_, 0, 0, static_cast<unsigned>(window_w), static_cast<unsigned>(window_h),
                              AllPlanes, ZPixmap);
    if (image == nullptr) {
      ADD_FAILURE() << "window " << id_ << " at " << attributes.x << "," << attributes.y << " " << window_w << "x"
                    << window_h << " map state " << attributes.map_state;
      return {};
    }
    const long tall = 12L * height, wide = 5L * width;
    long shown_w = window_w, shown_h = window_h;
    if (window_w * tall > window_h * wide) shown_w = window_h * wide / tall;
    else shown_h = window_w * tall / wide;
    const long left = (window_w - shown_w) / 2, top = (window_h - shown_h) / 2;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const long wx = left + (2 * x + 1) * shown_w / (2 * width);
        const long wy = top + (2 * y + 1) * shown_h / (2 * height);
        picture[static_cast<std::size_t>(y * width + x)] =
            static_cast<std::uint32_t>(XGetPixel(image, static_cast<int>(wx), static_cast<int>(wy)) & 0xFFFFFF);
      }
    XDestroyImage(image);
    return picture;
  }
  // The program that shows the window.
  int pid() const {
    std::string pid;
    shell("DISPLAY=" + display_name_ + " xdotool getwindowpid " + std::to_string(id_), &pid);
    return pid.empty() ? -1 : std::stoi(pid);
  }
  bool open() const { return display_ != nullptr; }
  // The window's own width and height.
  std::pair<int, int> size() const {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, id_, &attributes);
    return {attributes.width, attributes.height};
  }
  // A press of the left button at (x, y) of the window, moved along `through` while held, and
  // released at the last point.
  void drag(int x, int y, const std::vector<std::pair<int, int>>& through = {}) const {
    const std::string window = " --window " + std::to_string(id_) + " ";
    std::string command = "DISPLAY=" + display_name_ + " xdotool mousemove" + window + std::to_string(x) + " " +
                          std::to_string(y) + " mousedown 1";
    for (const auto& [to_x, to_y] : through)
      command += " mousemove" + window + std::to_string(to_x) + " " + std::to_string(to_y);
    shell(command + " mouseup 1");
  }
  // Moved to the screen's top left first, so that the window stays on the screen, where the
  // server can read it back.
  void resize(int width, int height) const {
    const std::string id = std::to_string(id_);
    shell("DISPLAY=" + display_name_ + " xdotool windowmove " + id + " 0 0 windowsize " + id + " " +
          std::to_string(width) + " " + std::to_string(height));
  }
  // Every colour the window shows, as 0xRRGGBB.
  std::set<std::uint32_t> colours() const {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, id_, &attributes);
    XImage* image = XGetImage(display_, id_, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    std::set<std::uint32_t> seen;
    if (image == nullptr) return seen;
    for (int y = 0; y < attributes.height; ++y)
      for (int x = 0; x < attributes.width; ++x)
        seen.insert(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return seen;
  }
  // The shares of the window's pixels, within `inset` of its edges, that are dark (no channel
  // above a quarter) and light (every channel above two thirds).
  struct Lightness {
    double dark = 0, light = 0;
  };
  Lightness lightness(int inset) const {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, id_, &attributes);
    XImage* image = XGetImage(display_, id_, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    std::size_t dark = 0, light = 0, all = 0;
    for (int y = inset; y < attributes.height - inset; ++y)
      for (int x = inset; x < attributes.width - inset; ++x) {
        const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, x, y));
        const std::uint32_t channels[] = {pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF};
        dark += std::ranges::all_of(channels, [](std::uint32_t c) { return c < 0x40; }) ? 1u : 0u;
        light += std::ranges::all_of(channels, [](std::uint32_t c) { return c > 0xAA; }) ? 1u : 0u;
        ++all;
      }
    XDestroyImage(image);
    if (all == 0) return {};
    return {static_cast<double>(dark) / static_cast<double>(all),
            static_cast<double>(light) / static_cast<double>(all)};
  }
  // Whether the window's own pixel (x, y) is anything but black.
  bool lit_at(int x, int y) const {
    XImage* image = XGetImage(display_, id_, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    const bool lit = (XGetPixel(image, 0, 0) & 0xFFFFFF) != 0;
    XDestroyImage(image);
    return lit;
  }

 private:
  std::string display_name_;
  Display* display_ = nullptr;
  ::Window id_ = 0;
};

// Whether the picture shows `text` as console characters starting in the cell at the left
// edge of text row `row`.
bool shows_text(const Picture& picture, const std::string& text, int row) {
  if (picture.empty()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const pc::Glyph& glyph = pc::glyph_for(static_cast<std::uint8_t>(text[i]));
    for (int line = 0; line < 8; ++line)
      for (int bit = 0; bit < 8; ++bit) {
        const auto x = static_cast<int>(i) * 8 + bit;
        const bool lit = (glyph[static_cast<std::size_t>(line)] >> (7 - bit)) & 1;
        if (picture[static_cast<std::size_t>((row * 8 + line) * pc::VideoMemory::WIDTH + x)] != (lit ? 1 : 0))
          return false;
      }
  }
  return true;
}

// Temporary output files left beside a target: ".name.XXXXXX".
bool temporaries_beside(const std::string& target) {
  const std::filesystem::path path(target);
  const std::string start = std::string(".").append(path.filename().string());
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
    if (entry.path().filename().string().starts_with(start)) return true;
  return false;
}

class WindowScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!pc::window_built_in()) GTEST_SKIP() << "built without SDL2";
    SORTTEST_NEEDS(have_tool("Xvfb") && have_tool("xdotool"), "Xvfb or xdotool is not installed");
    display_ = std::make_unique<VirtualDisplay>();
    ASSERT_TRUE(display_->running());
    window_ = std::make_unique<ShownWindow>(*display_);
    ASSERT_TRUE(window_->open());
  }
  std::string run_command(const std::string& options, const std::string& output = "/dev/null") const {
    // The X, D-Bus and GL libraries under SDL keep allocations to the end that the leak checker
    // of a sanitized build would count; the program's own code is leak-checked in its other runs.
    return "env ASAN_OPTIONS=detect_leaks=0 DISPLAY=" + display_->name() + " " + program_path("selsort") +
           " --display=window --time 10:00:00.00 " + options + " </dev/null >" + output;
  }

  // Played on, at the highest pace, from the moment shown to the last pause, which is answered:
  // the run ends with the trace of `plain_trace`'s run, never seeked.
  void play_on_to_the_end(Background& run, const std::string& trace, const std::string& plain_trace) const {
    window_->key("F12");
    window_->key("F5");
    ASSERT_TRUE(eventually([&] { return shows_text(window_->capture(), " finis.", 6); }));
    window_->key("Return");
    ASSERT_EQ(run.exit_code(), 0);
    EXPECT_EQ(read_file(trace), read_file(plain_trace));
  }

  std::unique_ptr<VirtualDisplay> display_;
  std::unique_ptr<ShownWindow> window_;
};

TEST_F(WindowScreen, AWholeRunShowsTheVideoMemory) {
  const std::string shot = temp_path("window.png");
  Background run(run_command("--speed=max --screenshot " + shot));
  ASSERT_TRUE(window_->find("selsort"));
  EXPECT_TRUE(eventually([&] { return shows_text(window_->capture(), " Sorting test and diagnose program.", 0); }));
  window_->key("Return");
  EXPECT_TRUE(eventually([&] { return !shows_text(window_->capture(), " Sorting", 0); }));  // bars over it
  window_->key("Return");
  // At the last pause: the picture stands still until the key, and the screenshot is the video
  // memory as it stood then.
  ASSERT_TRUE(eventually([&] { return shows_text(window_->capture(), " finis.", 6); }));
  const Picture shown = window_->capture();
  // Made wider than 4:3, the window shows the same picture between black borders.
  window_->resize(1000, 500);
  EXPECT_TRUE(eventually([&] { return window_->capture() == shown; }));
  EXPECT_FALSE(window_->lit_at(10, 490));  // left of the picture, beside the bars' feet
  EXPECT_TRUE(window_->lit_at(500, 490));
  window_->key("Return");
  ASSERT_EQ(run.exit_code(), 0);
  const std::vector<bool> memory = lit_pixels(read_png(shot));
  ASSERT_EQ(memory.size(), shown.size());
  std::size_t differ = 0;
  for (std::size_t i = 0; i < memory.size(); ++i) differ += memory[i] != shown[i];
  EXPECT_EQ(differ, 0u);
  std::remove(shot.c_str());
}

TEST_F(WindowScreen, TheTitleSaysThePhaseAndAsksForAKeyAndF1ShowsTheHelpUntilAKey) {
  Background run(run_command("--speed=max"));
  ASSERT_TRUE(window_->find("selsort"));
  EXPECT_TRUE(eventually([&] { return window_->title().find(" - generating - press a key") != std::string::npos; }))
      << window_->title();
  const Picture before = window_->capture();
  window_->key("F1");
  // The help's first line, where its box stands in the middle of the console's cells.
  const pc::Status status{"selsort", "max", false, {}};
  const std::vector<std::string> help = pc::help_lines(status);
  const pc::HelpBox box = pc::help_box(help, 80, 25);
  const std::string first = std::string(static_cast<std::size_t>(box.left + 2), ' ') + help.front();
  EXPECT_TRUE(eventually([&] { return shows_text(window_->capture(), first, box.top + 1); }));
  // The key that closes the help answers nothing: the same pause, the same picture.
  window_->key("x");
  EXPECT_TRUE(eventually([&] { return window_->capture() == before; }));
  EXPECT_NE(window_->title().find(" - generating - press a key"), std::string::npos) << window_->title();
  window_->key("Return");
  EXPECT_TRUE(eventually([&] { return window_->title().find(" - drawing - press a key") != std::string::npos; }))
      << window_->title();
  window_->key("Return");
  EXPECT_TRUE(eventually([&] { return window_->title().find(" - done - press a key") != std::string::npos; }));
  window_->key("Return");
  EXPECT_EQ(run.exit_code(), 0);
}

TEST_F(WindowScreen, LitPixelsHaveThePhosphorsColourOnBlack) {
  struct Case {
    const char* option;
    std::uint32_t lit;  // 0xRRGGBB
  };
  const Case cases[] = {
      {"", 0xFFFFFF},
      {"--colour=white", 0xFFFFFF},
      {"--colour=green", 0x33FF66},  // a P1 green screen
      {"--colour=amber", 0xFFB000},  // a P3 amber screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    Background run(run_command(c.option));
    ASSERT_TRUE(window_->find("selsort"));
    ASSERT_TRUE(eventually([&] { return shows_text(window_->capture(), " Sorting test and diagnose program.", 0); }));
    // Sharp scaling mixes no colours: the title's pixels and the black of the rest, no other.
    EXPECT_EQ(window_->colours(), (std::set<std::uint32_t>{0x000000, c.lit}));
    window_->close();
    EXPECT_EQ(run.exit_code(std::chrono::seconds(5)), 130);
  }
}

TEST_F(WindowScreen, WithTheHighlightTheLastBarsDrawnAreInItsShadesAndF4TurnsItOff) {
  Background run(run_command("--speed=8 --highlight --colour=green"));
  ASSERT_TRUE(window_->find("selsort"));
  ASSERT_TRUE(eventually([&] { return window_->title().find(" - generating - press a key") != std::string::npos; }));
  window_->key("Return");
  ASSERT_TRUE(eventually([&] { return window_->title().find(" - drawing - press a key - 100%") != std::string::npos; }))
      << window_->title();
  // The shades of the last frames' bars, between the phosphor's colour and the highlight's;
  // F4 leaves the phosphor's alone, and F4 again brings them back, the picture unchanged.
  const std::set<std::uint32_t> plain{0x000000, 0x33FF66};
  const std::set<std::uint32_t> highlighted = window_->colours();
  EXPECT_TRUE(highlighted.contains(pc::highlight_rgb(pc::Phosphor::Green))) << highlighted.size();
  EXPECT_GT(highlighted.size(), plain.size());
  std::set<std::uint32_t> shades{0x000000};
  for (std::uint8_t age = 0; age <= pc::Highlight::FRESH; ++age)
    shades.insert(pc::highlighted_rgb(0x33FF66, pc::highlight_rgb(pc::Phosphor::Green), age));
  for (std::uint32_t colour : highlighted) EXPECT_TRUE(shades.contains(colour)) << std::hex << colour;
  window_->key("F4");
  EXPECT_TRUE(eventually([&] { return window_->colours() == plain; }));
  window_->key("F4");
  EXPECT_TRUE(eventually([&] { return window_->colours() == highlighted; }));
  EXPECT_NE(window_->title().find(" - drawing - press a key"), std::string::npos) << window_->title();
  window_->key("Return");
  ASSERT_TRUE(eventually([&] { return window_->title().find(" - done - press a key") != std::string::npos; }));
  window_->key("Return");
  EXPECT_EQ(run.exit_code(), 0);
}

// Closed mid-sort, or destroyed by another client mid-sort or at a pause, the window ends the
// run with 130, quietly, and leaves no file.
TEST_F(WindowScreen, ClosedOrDestroyedTheRunEndsWith130AndLeavesNoFile) {
  const struct Case {
    const char* how;
    void (ShownWindow::*end)() const;
    bool mid_sort;  // else at the first pause
  } cases[] = {{"closed mid-sort", &ShownWindow::close, true},
               {"destroyed by another client mid-sort", &ShownWindow::destroy, true},
               {"destroyed by another client at a pause", &ShownWindow::destroy, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const std::string trace = temp_path("closed.trace"), shot = temp_path("closed.png"),
                      errors = temp_path("closed.errors");
    Background run(run_command("--speed=1 --trace " + trace + " --screenshot " + shot + " 2>" + errors));
    ASSERT_TRUE(window_->find("selsort"));
    if (c.mid_sort) {
      window_->key("Return");
      ASSERT_TRUE(eventually([&] { return !shows_text(window_->capture(), " Sorting", 0); }));
      const Picture before = window_->capture();
      window_->key("Return");
      ASSERT_TRUE(eventually([&] { return window_->capture() != before; }));  // the sort is under way
    } else {
      ASSERT_TRUE(eventually([&] { return window_->title().find("press a key") != std::string::npos; }))
          << window_->title();
    }
    ((*window_).*c.end)();
    EXPECT_EQ(run.exit_code(std::chrono::seconds(5)), 130);
    EXPECT_FALSE(std::filesystem::exists(trace));
    EXPECT_FALSE(std::filesystem::exists(shot));
    EXPECT_FALSE(temporaries_beside(trace));
    EXPECT_EQ(read_file(errors), "");
    std::filesystem::remove(errors);
  }
}

// Closed at any moment while it records, a run ends as any closed run does, with 130 and no
// file: what the recorder still writes as it goes reaches nothing.
TEST_F(WindowScreen, ClosedAtAnyMomentWhileRecordingTheRunEndsWith130AndLeavesNoFile) {
  if (!pc::gif_recording_built()) GTEST_SKIP() << "built without giflib";
  struct Moment {
    const char* when;
    std::function<void(const ShownWindow&)> reach;
  };
  const auto sorting = [](const ShownWindow& window) {
    window.key("Return");
    ASSERT_TRUE(eventually([&] { return !shows_text(window.capture(), " Sorting", 0); }));
    const Picture before = window.capture();
    window.key("Return");
    ASSERT_TRUE(eventually([&] { return window.capture() != before; }));
  };
  const Moment moments[] = {
      {"as soon as it is shown", [](const ShownWindow&) {}},
      {"at the first pause",
       [](const ShownWindow& window) {
         ASSERT_TRUE(eventually([&] { return shows_text(window.capture(), " Sorting", 0); }));
       }},
      {"mid-sort", sorting},
      {"at the last pause",
       [&](const ShownWindow& window) {
         sorting(window);
         window.key("F12");
         ASSERT_TRUE(eventually([&] { return shows_text(window.capture(), " finis.", 6); }));
       }},
  };
  for (const Moment& moment : moments) {
    SCOPED_TRACE(moment.when);
    // A display of its own, where no earlier window lingers.
    if (&moment != moments) {
      window_.reset();
      SetUp();
    }
    const std::string gif = temp_path("closed.gif"), trace = temp_path("closed.trace");
    Background run(run_command("--speed=1 --record " + gif + " --trace " + trace));
    ASSERT_TRUE(window_->find("selsort"));
    moment.reach(*window_);
    window_->close();
    EXPECT_EQ(run.exit_code(std::chrono::seconds(5)), 130);
    EXPECT_FALSE(std::filesystem::exists(gif));
    EXPECT_FALSE(std::filesystem::exists(trace));
    EXPECT_FALSE(temporaries_beside(gif));
  }
}

TEST_F(WindowScreen, TheSoundIsHeardBesideTheWindow) {
  // SDL's disk driver stands for the host's audio device: what is played is written to a file.
  const std::string played = temp_path("played.raw");
  Background run("env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + played + " " + run_command("--speed=20 --sound"));
  ASSERT_TRUE(window_->find("selsort"));
  window_->key("Return");
  ASSERT_TRUE(eventually([&] { return !shows_text(window_->capture(), " Sorting", 0); }));
  window_->key("Return");
  ASSERT_TRUE(eventually([&] { return shows_text(window_->capture(), " finis.", 6); }));
  window_->key("Return");
  ASSERT_EQ(run.exit_code(), 0);
  // The bars' tones were played: the device's file holds sound, not only silence.
  const std::string bytes = read_file(played);
  EXPECT_NE(bytes.find_first_not_of('\0'), std::string::npos) << bytes.size() << " bytes";
  std::remove(played.c_str());
}

TEST_F(WindowScreen, PausedItStepsBackAndForwardToThePictureItLeftAndPlaysOnToTheSameEnd) {
  const std::string trace = temp_path("seeked.trace"), plain_trace = temp_path("plain.trace");
  const std::string drawn = temp_path("drawn.png");
  std::string out;
  // The picture at the start of the sort: every bar drawn, none exchanged.
  ASSERT_EQ(
      run_program("selsort", "--time 10:00:00.00 --trace " + plain_trace + " --screenshot-at=638 --screenshot " + drawn,
                  out),
      0);
  const std::vector<bool> at_sort_start = lit_pixels(read_png(drawn));
  const auto same = [](const Picture& shown, const std::vector<bool>& memory) {
    return shown.size() == memory.size() &&
           std::equal(shown.begin(), shown.end(), memory.begin(), [](std::uint8_t a, bool b) { return (a != 0) == b; });
  };

  Background run(run_command("--speed=1 --trace " + trace));
  ASSERT_TRUE(window_->find("selsort"));
  window_->key("Return");
  ASSERT_TRUE(eventually([&] { return same(window_->capture(), at_sort_start); }));  // drawn, at the pause
  window_->key("Return");
  ASSERT_TRUE(eventually([&] { return !same(window_->capture(), at_sort_start); }));  // the sort is under way
  window_->key("F5");
  // Paused: the picture stands still.
  Picture before;
  ASSERT_TRUE(eventually([&] {
    const Picture first = window_->capture();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    before = window_->capture();
    return first == before;
  }));
  for (int i = 0; i < 10; ++i) window_->key("Left");
  EXPECT_TRUE(eventually([&] { return window_->capture() != before; }));
  for (int i = 0; i < 10; ++i) window_->key("Right");
  EXPECT_TRUE(eventually([&] { return window_->capture() == before; }));
  window_->key("Home");
  EXPECT_TRUE(eventually([&] { return same(window_->capture(), at_sort_start); }));

  play_on_to_the_end(run, trace, plain_trace);
  for (const std::string& file : {trace, plain_trace, drawn}) std::remove(file.c_str());
}

// The number after `word` in the title, or -1.
double number_after(const std::string& title, const std::string& word) {
  const auto at = title.find(word);
  return at == std::string::npos ? -1 : std::stod(title.substr(at + word.size()));
}

TEST_F(WindowScreen, ClickedTheTimelineShowsThatMomentAndDraggedToTheSortsStartPlaysOnFromThereToTheSameEnd) {
  const std::string trace = temp_path("clicked.trace"), plain_trace = temp_path("plain.trace");
  const std::string out = temp_path("clicked.out"), shot = temp_path("moment.png");
  std::string unseeked;
  ASSERT_EQ(run_program("selsort", "--time 10:00:00.00 --trace " + plain_trace, unseeked), 0);
  // The picture a headless run takes at a redraw.
  const auto picture_at = [&](long redraw) {
    std::string ignored;
    if (run_program("selsort", "--screenshot-at=" + std::to_string(redraw) + " --screenshot " + shot, ignored) != 0)
      return Picture{};
    Picture picture;
    for (const bool lit : lit_pixels(read_png(shot))) picture.push_back(lit ? 1 : 0);
    return picture;
  };

  Background run(run_command("--speed=1 --trace " + trace, out));
  ASSERT_TRUE(window_->find("selsort"));
  window_->key("Return");
  ASSERT_TRUE(eventually([&] { return window_->title().find(" - drawing - press a key") != std::string::npos; }));
  window_->key("Return");
  ASSERT_TRUE(eventually([&] { return number_after(window_->title(), " - redraws ") > 1000; })) << window_->title();
  window_->key("F5");
  ASSERT_TRUE(eventually([&] { return window_->title().find(" - paused - ") != std::string::npos; }));
  const double end = number_after(window_->title(), " at ");  // paused at the live run: how far it got
  // The start of the sort, by the key that goes there, then back to the live run.
  window_->key("Home");
  ASSERT_TRUE(eventually([&] { return window_->title().find("redraw 638 at ") != std::string::npos; }));
  const double sort_start = number_after(window_->title(), "redraw 638 at ");
  window_->key("End");
  ASSERT_TRUE(eventually([&] { return number_after(window_->title(), " at ") == end; })) << window_->title();

  const auto [width, height] = window_->size();
  const pc::Box strip = pc::timeline_strip(pc::picture_box(width, height), height, true);
  ASSERT_FALSE(strip.empty());
  const int middle = strip.y + strip.h / 2;
  // A click nine tenths along, some way into the sort: that moment, as a headless run shows it.
  const std::string live_title = window_->title();
  window_->drag(strip.x + strip.w * 9 / 10, middle);
  ASSERT_TRUE(eventually([&] { return window_->title() != live_title; }));
  const long clicked = static_cast<long>(number_after(window_->title(), "redraw "));
  EXPECT_GT(clicked, 638);
  EXPECT_NE(window_->title().find(" [sort]"), std::string::npos) << window_->title();
  const Picture expected = picture_at(clicked);
  EXPECT_TRUE(eventually([&] { return window_->capture() == expected; })) << clicked;

  // Dragged back from there over the drawing to the sort's start: the bars all drawn, none moved.
  const int sort_column = strip.x + static_cast<int>(sort_start / end * (strip.w - 1));
  window_->drag(strip.x + strip.w * 9 / 10, middle, {{strip.x + strip.w / 4, middle}, {sort_column, middle}});
  EXPECT_TRUE(eventually([&] { return window_->title().find("redraw 638 at ") != std::string::npos; }))
      << window_->title();
  const Picture drawn = picture_at(638);
  EXPECT_TRUE(eventually([&] { return window_->capture() == drawn; }));

  play_on_to_the_end(run, trace, plain_trace);
  // The sort's elapsed time, which no wait and no pause enters, is printed as unseeked.
  EXPECT_NEAR(elapsed_seconds(read_file(out)), elapsed_seconds(unseeked), ELAPSED_ROUNDING) << read_file(out);
  for (const std::string& file : {trace, plain_trace, out, shot}) std::remove(file.c_str());
}

// The race in a window, on a display with room for its grid at its own size.
class RaceWindow : public ::testing::Test {
 protected:
  static constexpr const char* THREE = " race selsort shlsort quiksort --time=10:00:00.00 ";
  // Two tiles a row, as the race's screenshot has them: three tiles in two rows.
  static constexpr int GRID_WIDTH = 2 * 648 - 8, GRID_HEIGHT = 2 * 224 - 8;

  void SetUp() override {
    if (!pc::window_built_in()) GTEST_SKIP() << "built without SDL2";
    SORTTEST_NEEDS(have_tool("Xvfb") && have_tool("xdotool"), "Xvfb or xdotool is not installed");
    open_display();
  }
  // A display of its own, so that no window of an earlier race, still being taken down by the
  // server, can be found in place of the next one.
  void open_display() {
    window_.reset();
    display_ = std::make_unique<VirtualDisplay>("2600x2200");
    ASSERT_TRUE(display_->running());
    window_ = std::make_unique<ShownWindow>(*display_);
    ASSERT_TRUE(window_->open());
  }
  std::string run_command(const std::string& options) const {
    // As for one program's window: the libraries under SDL keep allocations to the end.
    return "env ASAN_OPTIONS=detect_leaks=0 DISPLAY=" + display_->name() + " " + program_path("sorttest") + THREE +
           options + " </dev/null >/dev/null";
  }
  // Finds the race's window and stops the race with F5 once its time is past `seconds`.
  void pause_after(double seconds) {
    ASSERT_TRUE(window_->find("race"));
    ASSERT_TRUE(eventually([&] { return title_seconds() > seconds; })) << window_->title();
    window_->key("F5");
    ASSERT_TRUE(eventually([&] { return window_->title().find("paused") != std::string::npos; })) << window_->title();
  }
  // Plays the stopped race on at full speed to its end, where a key ends it with exit 0.
  void finish(Background& run) {
    window_->key("F12");
    window_->key("F5");
    ASSERT_TRUE(eventually([&] { return window_->title().ends_with(" - finished: any key ends the race"); }))
        << window_->title();
    window_->key("Return");
    EXPECT_EQ(run.exit_code(), 0);
  }
  // The race's emulated time in the window's title ("race - speed 1x - 12.34 s"), or -1.
  double title_seconds() const {
    const std::string title = window_->title();
    const std::size_t end = title.rfind(" s");
    const std::size_t start = title.rfind(" - ", end);
    return end == std::string::npos || start == std::string::npos ? -1 : std::stod(title.substr(start + 3));
  }

  std::unique_ptr<VirtualDisplay> display_;
  std::unique_ptr<ShownWindow> window_;
};

// The text that a picture `width` pixels wide shows in a row of console characters from
// (left, top): each cell read as the printable character whose glyph it is, '?' for none.
std::string text_at(const Picture& picture, int width, int left, int top, int cells) {
  std::string text;
  for (int cell = 0; cell < cells; ++cell) {
    char found = '?';
    for (int code = 0x20; code < 0x7F && found == '?'; ++code) {
      const pc::Glyph& glyph = pc::glyph_for(static_cast<std::uint8_t>(code));
      bool same = true;
      for (int line = 0; line < 8 && same; ++line)
        for (int bit = 0; bit < 8 && same; ++bit) {
          const bool lit = (glyph[static_cast<std::size_t>(line)] >> (7 - bit)) & 1;
          same = (picture[static_cast<std::size_t>((top + line) * width + left + cell * 8 + bit)] != 0) == lit;
        }
      if (same) found = static_cast<char>(code);
    }
    text += found;
  }
  return text;
}

// Three programs race at full speed: at the end the window shows, pixel for pixel, the race's
// own screenshot, each label with its program, algorithm and rank; made wider, it keeps the
// grid's shape between black borders; a key ends the race.
TEST_F(RaceWindow, ThreeProgramsEndInTheScreenshotsGridWithTheirRanksAndKeepItsShape) {
  std::string table;
  ASSERT_EQ(run_program("sorttest", std::string(THREE) + "--display=none", table), 0);
  const std::vector<Figures> rows = parse_table(table);
  ASSERT_EQ(rows.size(), 3u) << table;
  const std::string shot = temp_path("race.png");
  Background run(run_command("--display=window --speed=max --screenshot=" + shot));
  ASSERT_TRUE(window_->find("race"));
  ASSERT_TRUE(eventually([&] { return window_->title().ends_with(" - finished: any key ends the race"); }))
      << window_->title();
  // The bands' dark grey counts as lit here, as in the screenshot; only the glyphs below.
  const Picture shown = window_->capture(GRID_WIDTH, GRID_HEIGHT, 0);
  const Picture glyphs = window_->capture(GRID_WIDTH, GRID_HEIGHT);
  const char* order[] = {"selsort", "shlsort", "quiksort"};
  for (std::size_t i = 0; i < std::size(order); ++i) {
    SCOPED_TRACE(order[i]);
    const Figures& row =
        *std::find_if(rows.begin(), rows.end(), [&](const Figures& r) { return r.at("program") == order[i]; });
    const std::string label =
        text_at(glyphs, GRID_WIDTH, static_cast<int>(i % 2) * 648, static_cast<int>(i / 2) * 224 + 4, 80);
    EXPECT_TRUE(label.starts_with(row.at("program") + "  " + row.at("algorithm") + " ")) << label;
    EXPECT_NE(label.find(" #" + row.at("rank") + "  "), std::string::npos) << label;
  }
  window_->resize(2400, 1056);
  EXPECT_TRUE(eventually([&] { return window_->capture(GRID_WIDTH, GRID_HEIGHT, 0) == shown; }));
  EXPECT_FALSE(window_->lit_at(10, 500));  // left of the grid
  window_->key("Return");
  ASSERT_EQ(run.exit_code(), 0);
  const std::vector<bool> grid = lit_pixels(read_png(shot));
  ASSERT_EQ(grid.size(), shown.size());
  std::size_t differ = 0;
  for (std::size_t i = 0; i < grid.size(); ++i) differ += grid[i] != (shown[i] != 0);
  EXPECT_EQ(differ, 0u);
}

// Resized mid-race, the race goes on; then Ctrl+C in the window, closing it or Ctrl+C in the
// terminal it was started from ends it with 130 and leaves no file, its recording included.
TEST_F(RaceWindow, ResizedItGoesOnAndEndedMidRaceItGives130AndLeavesNoFile) {
  struct Case {
    const char* how;
    std::function<void(const ShownWindow&)> end;
  };
  const Case cases[] = {
      {"Ctrl+C in the window", [](const ShownWindow& window) { window.key("ctrl+c"); }},
      {"the window closed", [](const ShownWindow& window) { window.close(); }},
      {"the window destroyed by another client", [](const ShownWindow& window) { window.destroy(); }},
      {"Ctrl+C in the terminal", [](const ShownWindow& window) { ::kill(window.pid(), SIGINT); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    if (&c != cases) open_display();
    // Recording too, where the recorder's last writes must go nowhere.
    const std::string stats = temp_path("race.json"), gif = temp_path("race.gif");
    Background run(run_command("--display=window --speed=1 --stats=" + stats +
                               (pc::gif_recording_built() ? " --record=" + gif : "")));
    ASSERT_TRUE(window_->find("race"));
    ASSERT_TRUE(eventually([&] { return title_seconds() > 0; })) << window_->title();
    window_->resize(700, 900);
    const double resized = title_seconds();
    EXPECT_TRUE(eventually([&] { return title_seconds() > resized + 0.5; })) << window_->title();
    c.end(*window_);
    EXPECT_EQ(run.exit_code(std::chrono::seconds(5)), 130);
    EXPECT_FALSE(std::filesystem::exists(stats));
    EXPECT_FALSE(std::filesystem::exists(gif));
    EXPECT_FALSE(temporaries_beside(stats));
    EXPECT_FALSE(temporaries_beside(gif));
  }
}

// Paused, F1 draws the race's help over the middle of the grid in the console's typeface, and
// any key closes it, leaving the grid as it stood; the race then runs on to its end.
TEST_F(RaceWindow, F1ShowsTheRacesHelpOverTheGridAndAnyKeyClosesIt) {
  Background run(run_command("--display=window --speed=1/4"));
  ASSERT_NO_FATAL_FAILURE(pause_after(0.5));
  Picture before = window_->capture(GRID_WIDTH, GRID_HEIGHT);
  ASSERT_TRUE(eventually([&] { return std::exchange(before, window_->capture(GRID_WIDTH, GRID_HEIGHT)) == before; }));
  const std::vector<std::string> help = pc::race_help_lines(pc::Status{"race", "1/4x", true, {}});
  const pc::HelpBox box = pc::help_box(help, GRID_WIDTH / 8, GRID_HEIGHT / 8);
  for (const char* close : {"x", "F12"}) {
    SCOPED_TRACE(close);
    window_->key("F1");
    for (std::size_t line : {std::size_t{0}, help.size() - 1}) {
      const int top = (box.top + 1 + static_cast<int>(line)) * 8;
      EXPECT_TRUE(eventually([&] {
        return text_at(window_->capture(GRID_WIDTH, GRID_HEIGHT), GRID_WIDTH, (box.left + 2) * 8, top,
                       static_cast<int>(help[line].size())) == help[line];
      })) << help[line];
    }
    window_->key(close);  // a hot key, had the help not taken it
    EXPECT_TRUE(eventually([&] { return window_->capture(GRID_WIDTH, GRID_HEIGHT) == before; }));
    EXPECT_NE(window_->title().find("speed 1/4x"), std::string::npos) << window_->title();
  }
  finish(run);
}

// Stopped before the sort reads its first key, and run on with F6 to its first redraw: the
// marks of that moment alone, the drawing's having faded, are on the bars the trace says were
// last compared, or last redrawn, in that kind's shades, each of their lit pixels and no other
// pixel; the other kind's shades nowhere.
TEST_F(WindowScreen, AtTheSortsFirstRedrawThePixelsOfTheBarsLastComparedOrRedrawnAreInTheirShades) {
  const struct Case {
    const char* option;
    bool compares;  // whether the comparison's bars are marked, or the redrawn bar
  } cases[] = {{"--highlight=compares", true}, {"--highlight=writes", false}};
  const std::uint32_t lit = pc::lit_rgb(pc::Phosphor::White), highlight = pc::highlight_rgb(pc::Phosphor::White);
  const auto shades = [&](bool compares) {
    std::set<std::uint32_t> colours;
    for (std::uint8_t age = 1; age <= pc::Highlight::FRESH; ++age)
      colours.insert(
          pc::marked_rgb(lit, highlight, static_cast<std::uint8_t>(age + (compares ? pc::Highlight::FRESH : 0))));
    return colours;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const std::set<std::uint32_t> own = shades(c.compares), other = shades(!c.compares);
    const auto marked = [&](const std::vector<std::uint32_t>& picture) {
      return std::ranges::any_of(picture,
                                 [&](std::uint32_t colour) { return own.contains(colour) || other.contains(colour); });
    };
    const auto titled = [&](std::initializer_list<const char*> parts) {
      const std::string title = window_->title();
      return std::ranges::all_of(parts, [&](const char* part) { return title.find(part) != std::string::npos; });
    };
    const std::string trace = temp_path("window-compare-marks.trace");
    Background run(run_command(std::string("--speed=8 --trace-compares --trace ") + trace + " " + c.option));
    ASSERT_TRUE(window_->find("selsort"));
    ASSERT_TRUE(eventually([&] { return window_->title().find(" - generating - press a key") != std::string::npos; }));
    window_->key("Return");
    ASSERT_TRUE(eventually([&] { return window_->title().find(" - drawing - press a key") != std::string::npos; }))
        << window_->title();
    window_->key("F5");
    ASSERT_TRUE(eventually([&] { return titled({" - paused - ", " - press a key"}); })) << window_->title();
    window_->key("Return");
    ASSERT_TRUE(eventually([&] { return window_->title().find("next key Enter") != std::string::npos; }))
        << window_->title();
    ASSERT_TRUE(eventually([&] { return !marked(window_->colour_picture()); }));
    window_->key("F6");
    ASSERT_TRUE(eventually([&] { return titled({" - paused - ", " - sorting"}); })) << window_->title();
    std::vector<std::uint32_t> shown;
    ASSERT_TRUE(eventually([&] {
      shown = window_->colour_picture();
      return marked(shown);
    }));
    window_->key("F12");
    window_->key("F5");
    ASSERT_TRUE(eventually([&] { return window_->title().find(" - done - press a key") != std::string::npos; }))
        << window_->title();
    window_->key("Return");
    ASSERT_EQ(run.exit_code(), 0);
    const FirstSortRedraw moment = first_sort_redraw(read_file(trace));
    std::remove(trace.c_str());
    ASSERT_GE(moment.slot, 0);
    std::set<int> columns;
    if (c.compares) columns = {moment.compared[0], moment.compared[1]};
    else columns = {moment.slot};
    std::size_t seen = 0;
    for (int y = 0; y < pc::VideoMemory::HEIGHT; ++y)
      for (int x = 0; x < pc::VideoMemory::WIDTH; ++x) {
        const std::uint32_t colour = shown[static_cast<std::size_t>(y * pc::VideoMemory::WIDTH + x)];
        if (colour == 0) continue;
        EXPECT_EQ(own.contains(colour), columns.contains(x)) << x << "," << y << " " << std::hex << colour;
        EXPECT_FALSE(other.contains(colour)) << x << "," << y << " " << std::hex << colour;
        seen += own.contains(colour) ? 1u : 0u;
      }
    EXPECT_GT(seen, 0u);
  }
}

// With the highlight, each machine's bars just redrawn are in the highlight's shades; F4 leaves
// the phosphor's colour alone, and F4 again brings them back.
TEST_F(RaceWindow, WithTheHighlightEachMachinesLastBarsAreInItsShadesAndF4TurnsItOff) {
  Background run(run_command("--display=window --speed=1 --highlight --colour=green"));
  ASSERT_NO_FATAL_FAILURE(pause_after(1));
  std::set<std::uint32_t> shades;
  for (std::uint8_t age = 1; age <= pc::Highlight::FRESH; ++age)
    shades.insert(pc::highlighted_rgb(0x33FF66, pc::highlight_rgb(pc::Phosphor::Green), age));
  const auto shaded = [&] {
    std::size_t count = 0;
    for (std::uint32_t colour : window_->colours()) count += shades.contains(colour) ? 1u : 0u;
    return count;
  };
  ASSERT_TRUE(eventually([&] { return shaded() > 0; }));
  const std::set<std::uint32_t> highlighted = window_->colours();
  EXPECT_TRUE(highlighted.contains(pc::highlight_rgb(pc::Phosphor::Green)));
  window_->key("F4");
  EXPECT_TRUE(eventually([&] { return shaded() == 0; }));
  EXPECT_TRUE(window_->colours().contains(0x33FF66));
  window_->key("F4");
  EXPECT_TRUE(eventually([&] { return window_->colours() == highlighted; }));
  finish(run);
}

// The terminal screen in xterm as it comes, black text on white: the PC's picture is painted in
// its own colours, light bars on black, at each depth of colour the terminal may say it has.
TEST(XtermScreen, OnALightTerminalTheBarsAreLightOnBlack) {
  SORTTEST_NEEDS(have_tool("Xvfb") && have_tool("xdotool") && have_tool("xterm"),
                 "Xvfb, xdotool or xterm is not installed");
  struct Case {
    const char* depth;
    const char* xterm_options;  // the terminal type it names
    const char* environment;    // what the program is told besides
  };
  const Case cases[] = {
      {"8 colours", "", ""},
      {"256 colours", "-tn xterm-256color", ""},
      {"24-bit colour", "", "COLORTERM=truecolor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    const VirtualDisplay display("1024x768");
    ASSERT_TRUE(display.running());
    ShownWindow window(display);
    ASSERT_TRUE(window.open());
    Background run("env DISPLAY=" + display.name() + " xterm -u8 -geometry 100x30+0+0 -T 'quiksort in xterm' " +
                   c.xterm_options + " -e env -u COLORTERM -u NO_COLOR " + c.environment + " " +
                   program_path("quiksort") + " --display=terminal --speed=max --time=10:00:00.00");
    ASSERT_TRUE(window.find("quiksort"));
    // The first pause shows the title alone; Enter draws the bars, a fifth of the picture lit,
    // and the run waits at the next.
    constexpr int BORDER = 4;  // xterm's own, in its background
    ASSERT_TRUE(eventually([&] { return window.lightness(BORDER).dark > 0.5; }));
    window.key("Return");
    // At that pause the drawing is done: the status's clock alone moves.
    ShownWindow::Lightness shown;
    ASSERT_TRUE(eventually([&] { return (shown = window.lightness(BORDER)).light > 0.15; })) << shown.light;
    // Dots of the bars in the light, on the black around and between them: not a negative.
    EXPECT_GT(shown.dark, 0.5) << shown.light;
  }
}

#else

TEST(WindowScreen, IsReadBackFromTheXServer) {
  if (!pc::window_built_in()) GTEST_SKIP() << "built without SDL2";
  SORTTEST_NEEDS(false, "built without Xlib (libx11-dev), so the window tests are left out");
}

#endif

// The race's window lays its tiles out in the columns that show them largest on the display,
// each 640 x 200 screen at 4:3 under its band: four across a landscape display for ten, the
// screenshot's two on a portrait one, one row when it is wide enough.
TEST(RaceWindowGrid, TheColumnsThatShowTheTilesLargestInTheRoom) {
  const struct Case {
    std::size_t tiles;
    int room_width, room_height;
    int columns, rows;
    int width, height;  // the grid's machine pixels
  } cases[] = {
      {10, 1920, 1080, 4, 3, 2584, 664}, {10, 1080, 1920, 2, 5, 1288, 1112}, {3, 2600, 2200, 2, 2, 1288, 440},
      {2, 2000, 600, 2, 1, 1288, 216},   {1, 640, 480, 1, 1, 640, 216},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tiles) + " in " + std::to_string(c.room_width) + "x" + std::to_string(c.room_height));
    const pc::RaceGrid grid = pc::race_grid_for(c.tiles, c.room_width, c.room_height);
    EXPECT_EQ(grid.columns, c.columns);
    EXPECT_EQ(grid.rows, c.rows);
    EXPECT_EQ(grid.width(), c.width);
    EXPECT_EQ(grid.height(), c.height);
    // The last tile's picture ends at the grid's bottom right when the rows are full.
    if (c.tiles == static_cast<std::size_t>(c.columns * c.rows)) {
      EXPECT_EQ(grid.left(c.tiles - 1) + 640, grid.width());
      EXPECT_EQ(grid.top(c.tiles - 1) + 200, grid.height());
    }
  }
}

// The window tests skip where the window is not built in; where it is, the module must be
// found, so that a module lost from the build tree fails here rather than skipping them.
TEST(WindowOption, TheModuleIsFoundWhereItIsBuilt) { EXPECT_EQ(pc::window_built_in(), SORTTEST_WINDOW_BUILT); }

TEST(WindowOption, WithoutAWindowTheProgramSaysWhyAndRunsNothing) {
  std::string out;
  const int code =
      shell("env DISPLAY= WAYLAND_DISPLAY= " + program_path("selsort") + " --display=window 2>&1 </dev/null", &out);
  EXPECT_EQ(code, 2);
  const char* why = pc::window_built_in() ? "cannot open a window: neither DISPLAY nor WAYLAND_DISPLAY is set"
                                          : "window is not built into this program";
  EXPECT_EQ(out, std::string("selsort: --display: ") + why + "\n");
}

TEST(WindowOption, ANamedDisplayWithNoServerGivesWayWithOneLineSayingWhy) {
  if (!pc::window_built_in()) GTEST_SKIP() << "built without SDL2";
  // No server listens on this display; XDG_RUNTIME_DIR unset draws the display libraries'
  // own complaints, which must not reach the user.
  // Under the leak checker: the message bus library keeps an allocation that SDL's failed start
  // does not give back, outside this program's code.
  const std::string files = temp_path("no_display");
  shell("echo leak:libdbus-1.so >" + files + ".supp");
  EXPECT_EQ(shell("env -u XDG_RUNTIME_DIR LSAN_OPTIONS=print_suppressions=0:suppressions=" + files +
                  ".supp DISPLAY=:99 WAYLAND_DISPLAY= " + program_path("selsort") + " 2>" + files +
                  ".err >/dev/null </dev/null"),
            0);
  EXPECT_EQ(read_file(files + ".err"), "selsort: no display server at :99: running without a display\n");
}

}  // namespace
}  // namespace sorttest::testing
