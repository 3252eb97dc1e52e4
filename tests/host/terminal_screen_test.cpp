// The terminal screen: its picture of the machine, its keys, and whole runs in tmux.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/screens/terminal.h"
#include "host/screens/terminal_picture.h"
#include "machine/font.h"
#include "machine/services.h"
#include "support/host/fixtures.h"
#include "support/host/watching.h"

namespace sorttest::testing {
namespace {

// A machine in graphics mode with a line of text printed on it.
struct Printed {
  explicit Printed(const char* text) {
    pc::SET_VIDEO_MODE(machine, pc::Machine::GRAPHICS_MODE);
    pc::PRINT_STRING(machine, text);
  }
  // The picture on a terminal of this size, its first frame drawn; answers the frame's bytes.
  std::string show_on(int columns, int rows) {
    picture.resize(columns, rows);
    return frame();
  }
  std::string frame() { return picture.frame(machine.video, machine.console, status); }
  // The cells of one terminal row of the picture as UTF-8.
  std::string row(int at) const {
    std::string out;
    const auto area = picture.area();
    for (int c = 0; c < area.columns; ++c) {
      const char32_t cell = picture.cells()[static_cast<std::size_t>(at * area.columns + c)];
      out += cell < 0x80 ? std::string(1, static_cast<char>(cell)) : std::string("#");
    }
    return out;
  }
  void light_column(int x, int from_y, int to_y) {
    for (int y = from_y; y <= to_y; ++y)
      machine.video[pc::VideoMemory::offset_of(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y))] |=
          pc::VideoMemory::mask_of(static_cast<std::uint16_t>(x));
  }

  QuietScreen screen;
  pc::Machine machine{screen};
  pc::Status status{"selsort", "1x", false, {}};
  pc::TerminalPicture picture;
};

TEST(TerminalPicture, IntactCharacterCellsAreTextAtEverySize) {
  const char* title = " Sorting test and diagnose program.  Testing Selection sort.\r\n\r\n 10:00:14.77$";
  for (auto [columns, rows] : {std::pair{80, 24}, {80, 26}, {132, 43}, {200, 60}}) {
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
    Printed p(title);
    p.show_on(columns, rows);
    const auto area = p.picture.area();
    EXPECT_GE(area.columns, 80);
    EXPECT_LE(area.rows, rows - 1);
    // A console row lands on the terminal row under its middle.
    const int title_row = 4 * area.rows / 200;
    EXPECT_NE(p.row(title_row).find("Sorting test and diagnose program.  Testing Selection sort."), std::string::npos)
        << p.row(title_row);
    const int time_row = (2 * 8 + 4) * area.rows / 200;
    EXPECT_NE(p.row(time_row).find("10:00:14.77"), std::string::npos) << p.row(time_row);
  }
}

TEST(TerminalPicture, ACellTouchedByTheGraphicsIsPicture) {
  Printed p("AB CD$");
  p.light_column(8 + 3, 7, 7);  // one pixel in the B's cell
  p.show_on(80, 26);
  const std::string row = p.row(0);
  EXPECT_EQ(row[0], 'A') << row;
  EXPECT_NE(row[1], 'B') << row;
  EXPECT_EQ(row.substr(3, 2), "CD") << row;
}

TEST(TerminalPicture, BarsAreBrailleDotsStandingOnTheBottomRow) {
  Printed p("$");
  for (int x = 0; x < 640; ++x) p.light_column(x, 104, 199);  // the lowest 12 rows of cells lit
  p.show_on(80, 26);                                          // 25 rows of eight pixels
  const auto area = p.picture.area();
  ASSERT_EQ(area.rows, 25);
  for (int r = 0; r < area.rows; ++r) {
    SCOPED_TRACE(r);
    const char32_t want = r * 8 >= 104 ? U'\u28ff' : U' ';
    for (int c = 0; c < area.columns; ++c)
      ASSERT_EQ(p.picture.cells()[static_cast<std::size_t>(r * area.columns + c)], want);
  }
}

TEST(TerminalPicture, OnlyWhatChangedIsWritten) {
  Printed p("$");
  EXPECT_NE(p.show_on(80, 26).find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(p.frame(), "");
  // A bar as wide as a dot (four pixels at 80 columns): the cells of its column, each after
  // one cursor move, and nothing else.
  for (int x = 300; x < 304; ++x) p.light_column(x, 150, 199);
  const std::string bar = p.frame();
  std::size_t at = 0, cells = 0;
  for (; bar.compare(at, 2, "\x1b[") == 0; ++cells) {
    const std::size_t end = bar.find(";38H", at);
    ASSERT_NE(end, std::string::npos) << bar;
    EXPECT_EQ(bar.find_first_not_of("0123456789", at + 2), end) << bar;
    // A Braille character, U+2800 to U+28FF: E2, A0 to A3, then the last byte.
    const auto lead = static_cast<unsigned char>(bar[end + 4]), second = static_cast<unsigned char>(bar[end + 5]);
    EXPECT_TRUE(lead == 0xe2 && (second & 0xfc) == 0xa0) << bar;
    at = end + 7;
  }
  EXPECT_EQ(at, bar.size()) << bar;
  EXPECT_GE(cells, 6u);
  // The status line is rewritten when it changes.
  p.status.paused = true;
  EXPECT_NE(p.frame().find("paused"), std::string::npos);
  // A resize draws everything again.
  EXPECT_NE(p.show_on(100, 30).find("\x1b[2J"), std::string::npos);
}

TEST(TerminalPicture, AFrameThatChangesOnlyTheStatusWritesTheStatusLineAlone) {
  for (const auto depth : {pc::ColourDepth::None, pc::ColourDepth::Palette}) {
    SCOPED_TRACE(static_cast<int>(depth));
    Printed p("A$");
    const std::string colour = pc::terminal_colour(pc::Phosphor::Green, depth);
    p.picture.set_colour(colour);
    p.picture.set_highlight(pc::highlight_shades(pc::Phosphor::Green, depth));
    p.show_on(80, 24);
    // A column just written, highlighted: its cells are written again in a shade, and again
    // plain once the highlight is off, with the picture the same throughout.
    pc::Highlight highlight;
    highlight.next(p.machine.video.bytes());
    for (int x = 300; x < 304; ++x) p.light_column(x, 100, 199);
    highlight.next(p.machine.video.bytes());
    p.frame();
    p.status.highlight = &highlight;
    const std::string shaded = p.frame();
    EXPECT_NE(shaded.find(pc::highlight_shades(pc::Phosphor::Green, depth).front()), std::string::npos) << shaded;
    p.status.highlight = nullptr;
    const std::string plain = p.frame();
    EXPECT_NE(plain.find("\xe2"), std::string::npos) << plain;
    // Then only the status changes: the frame is its line.
    for (const bool paused : {true, false}) {
      p.status.paused = paused;
      std::string line, drawn;
      pc::append_status_line(line, p.status, 80, 24, drawn, colour);
      EXPECT_EQ(p.frame(), line);
    }
    EXPECT_EQ(p.frame(), "");
  }
}

TEST(TerminalPicture, AFrameMadeFromChangesHasTheCellsOfOneMadeWhole) {
  // Bars redrawn here and there, text written and drawn over, the help shown and taken away:
  // after each, the cells kept from frame to frame are those of a picture drawn whole.
  for (auto [columns, rows] : {std::pair{80, 24}, {97, 33}, {200, 60}}) {
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
    Printed p("AB CD  EF$");
    p.show_on(columns, rows);
    unsigned seed = 7;
    for (int step = 0; step < 60; ++step) {
      seed = seed * 1103515245 + 12345;
      const int x = static_cast<int>(seed >> 8) % 640;
      const int top = static_cast<int>(seed >> 20) % 200;
      if (step % 3 == 0) {
        for (int y = 0; y < 200; ++y)
          p.machine.video[pc::VideoMemory::offset_of(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y))] &=
              static_cast<std::uint8_t>(~pc::VideoMemory::mask_of(static_cast<std::uint16_t>(x)));
      } else {
        p.light_column(x, top, 199);
      }
      if (step == 20) pc::PRINT_STRING(p.machine, "GH IJ$");
      p.status.help = step >= 30 && step < 40;
      p.frame();
      pc::TerminalPicture whole;
      whole.resize(columns, rows);
      whole.frame(p.machine.video, p.machine.console, p.status);
      ASSERT_EQ(p.picture.cells(), whole.cells()) << step;
    }
  }
}

TEST(TerminalPicture, EveryIntactCellShowsItsCodePage437Character) {
  // Code page 437's characters as the public table gives them, a few of each kind.
  const std::pair<std::uint8_t, char32_t> chart[] = {
      {0x01, U'☺'}, {0x03, U'♥'}, {0x0F, U'☼'}, {0x1A, U'→'}, {0x41, U'A'}, {0x7E, U'~'}, {0x7F, U'⌂'},
      {0x80, U'Ç'}, {0x9B, U'¢'}, {0xA8, U'¿'}, {0xB0, U'░'}, {0xC4, U'─'}, {0xCE, U'╬'}, {0xDB, U'█'},
      {0xE0, U'α'}, {0xE1, U'ß'}, {0xEC, U'∞'}, {0xF1, U'±'}, {0xFB, U'√'}, {0xFE, U'■'}};
  for (const auto& [code, character] : chart) EXPECT_EQ(pc::unicode_for(code), character) << int{code};
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const auto byte = static_cast<std::uint8_t>(code);
    if (byte == pc::Console::BELL || byte == pc::Console::BACKSPACE || byte == pc::Console::TAB ||
        byte == pc::Console::LINE_FEED || byte == pc::Console::CARRIAGE_RETURN)
      continue;  // the console acts on these instead of drawing them
    Printed p("x$");
    pc::CHAR_OUTPUT(p.machine, byte);
    p.show_on(80, 26);
    const bool blank = pc::glyph_for(byte) == pc::Glyph{};
    EXPECT_EQ(p.picture.cells()[1], blank ? U' ' : pc::unicode_for(byte));
    EXPECT_EQ(p.picture.cells()[0], U'x');
  }
}

TEST(TerminalPicture, AShapeTheConsoleDidNotDrawIsPicture) {
  // The graphics light the cell of the full block that the console drew beside it.
  Printed p("\xdb$");
  for (int x = 8; x < 16; ++x) p.light_column(x, 0, 7);
  p.show_on(80, 26);
  EXPECT_EQ(p.picture.cells()[0], U'█');
  EXPECT_EQ(p.picture.cells()[1], U'\u28ff');
}

TEST(TerminalPicture, ATooSmallTerminalGetsAMessage) {
  Printed p("$");
  const std::string out = p.show_on(60, 20);
  EXPECT_NE(out.find("Terminal too small"), std::string::npos);
  EXPECT_NE(out.find("80 x 24 needed, this is 60 x 20"), std::string::npos);
  EXPECT_EQ(p.frame(), "");
}

TEST(TerminalColour, ThePhosphorOnThePCsBlackAsNearAsTheTerminalHasIt) {
  using P = pc::Phosphor;
  using D = pc::ColourDepth;
  struct Depth {
    const char* no_color;
    const char* colorterm;
    const char* term;
    D depth;
  };
  const Depth depths[] = {
      {nullptr, "truecolor", "xterm", D::True},
      {"", "24bit", nullptr, D::True},  // NO_COLOR empty counts as unset
      {nullptr, nullptr, "xterm-256color", D::Palette},
      {nullptr, "", "tmux-256color", D::Palette},
      {nullptr, nullptr, "xterm", D::Basic},
      {nullptr, nullptr, nullptr, D::Basic},
      {"1", "truecolor", "xterm-256color", D::None},
  };
  for (const Depth& d : depths) {
    SCOPED_TRACE(std::string(d.colorterm ? d.colorterm : "-") + " " + (d.term ? d.term : "-"));
    EXPECT_EQ(pc::colour_depth(d.no_color, d.colorterm, d.term), d.depth);
  }
  struct Case {
    P colour;
    D depth;
    std::string sequence;
  };
  const Case cases[] = {
      {P::Amber, D::True, "\x1b[38;2;255;176;0m\x1b[48;2;0;0;0m"},
      {P::Green, D::True, "\x1b[38;2;51;255;102m\x1b[48;2;0;0;0m"},
      {P::White, D::True, "\x1b[38;2;255;255;255m\x1b[48;2;0;0;0m"},
      {P::Amber, D::Palette, "\x1b[38;5;214m\x1b[48;5;16m"},
      {P::Green, D::Palette, "\x1b[38;5;83m\x1b[48;5;16m"},
      {P::White, D::Palette, "\x1b[38;5;231m\x1b[48;5;16m"},
      {P::Amber, D::Basic, "\x1b[33m\x1b[40m"},  // yellow
      {P::Green, D::Basic, "\x1b[32m\x1b[40m"},
      {P::White, D::Basic, "\x1b[37m\x1b[40m"},
      {P::Amber, D::None, ""},  // the terminal's own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.sequence));
    EXPECT_EQ(pc::terminal_colour(c.colour, c.depth), c.sequence);
  }
}

// The PC's black is painted, not left to the terminal's own background: a fresh frame writes
// every cell of the picture, blanks too, and after that only the cells that change.
TEST(TerminalPicture, InColourAFreshFrameWritesTheBlanksToo) {
  for (const bool coloured : {false, true}) {
    SCOPED_TRACE(coloured);
    Printed p("A$");
    if (coloured) p.picture.set_colour("\x1b[37m\x1b[40m");
    const std::string first = p.show_on(80, 24);
    const auto area = p.picture.area();
    const std::size_t spaces = static_cast<std::size_t>(std::count(first.begin(), first.end(), ' '));
    if (coloured) EXPECT_GE(spaces, static_cast<std::size_t>(area.columns * area.rows - 1));
    else EXPECT_LT(spaces, static_cast<std::size_t>(area.columns * area.rows / 2));
    p.light_column(300, 100, 199);
    const std::string next = p.frame();
    EXPECT_LT(std::count(next.begin(), next.end(), ' '), 10) << next;
  }
}

TEST(TerminalPicture, ColouredEveryFrameThatWritesStartsInTheColour) {
  Printed p("AB$");
  p.picture.set_colour("\x1b[38;5;214m");
  const std::string first = p.show_on(80, 24);
  EXPECT_TRUE(first.starts_with("\x1b[0m\x1b[38;5;214m")) << first;
  EXPECT_NE(first.find("\x1b[38;5;214m\x1b[7m selsort"), std::string::npos);
  for (int x = 300; x < 320; ++x) p.light_column(x, 100, 199);
  const std::string next = p.frame();
  EXPECT_TRUE(next.starts_with("\x1b[38;5;214m")) << next;
  EXPECT_EQ(p.frame(), "");
}

TEST(TerminalKeys, Decoding) {
  using K = pc::Input::Kind;
  struct Case {
    std::string bytes;
    std::vector<pc::Input> inputs;
    std::string left;
  };
  const pc::Input enter{K::Character, 13};
  const Case cases[] = {
      {"a\r", {{K::Character, 'a'}, enter}, ""},
      {"\x7f", {{K::Character, 8}}, ""},
      {"\x1b", {{K::Character, 27}}, ""},
      {"\x1b[15~\x1b[17~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
       {{K::Pause}, {K::Step}, {K::Slower}, {K::Faster}, {K::FullScreen}, {K::FullSpeed}},
       ""},
      {"\x1b[19~", {{K::Sound}}, ""},        // F8
      {"\x1b[24;2~", {{K::FullSpeed}}, ""},  // with Shift held
      // The keys without a character that are no hot keys give their scan codes: up, F2 (as
      // xterm and as rxvt send it), Delete, End with Shift held, Page Down.
      {"\x1b[A\x1bOQ\x1b[12~\x1b[3~\x1b[1;2F\x1b[6~x",
       {{K::Extended, 0x48},
        {K::Extended, 0x3c},
        {K::Extended, 0x3c},
        {K::Extended, 0x53},
        {K::Extended, 0x4f},
        {K::Extended, 0x51},
        {K::Character, 'x'}},
       ""},
      {"\x1b[Z\x1b[99~", {}, ""},                                  // keys the PC has not
      {"\x1bOP\x1b[11~?", {{K::Help}, {K::Help}, {K::Help}}, ""},  // F1 two ways, and ?
      // The moves through the history while paused: arrows, with Control, pages, Home and End.
      {"\x1b[D\x1b[C\x1b[1;5D\x1b[1;5C\x1b[5~\x1b[6~\x1b[H\x1b[F\x1b[1~\x1b[4~\x1bOH",
       {{K::Extended, 0x4b},
        {K::Extended, 0x4d},
        {K::Extended, 0x73},
        {K::Extended, 0x74},
        {K::Extended, 0x49},
        {K::Extended, 0x51},
        {K::Extended, 0x47},
        {K::Extended, 0x4f},
        {K::Extended, 0x47},
        {K::Extended, 0x4f},
        {K::Extended, 0x47}},
       ""},
      {"\xc3\xa9", {}, ""},                          // no PC key types this
      {"q\x1b[2", {{K::Character, 'q'}}, "\x1b[2"},  // the rest of F9 is still to come
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::string bytes = c.bytes;
    std::vector<pc::Input> inputs;
    pc::decode_terminal_keys(bytes, inputs);
    ASSERT_EQ(inputs.size(), c.inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      EXPECT_EQ(inputs[i].kind, c.inputs[i].kind) << i;
      EXPECT_EQ(inputs[i].code, c.inputs[i].code) << i;
    }
    EXPECT_EQ(bytes, c.left);
  }
}

const char* TITLE = "Sorting test and diagnose program.  Testing Selection sort.";

// selsort on the terminal of a tmux pane, from a fixed start, writing a trace.
class SelsortRun : public TerminalRun {
 public:
  explicit SelsortRun(const std::string& options, bool stoppable = false)
      : TerminalRun("selsort", "--time 10:00:00.00 --trace " + trace_file() + " " + options, stoppable) {}
  ~SelsortRun() { std::remove(trace_file().c_str()); }
  std::string trace_path() const { return trace_file(); }
  // From the first pause of a run at --speed=1 into its sort, which takes about ten seconds.
  bool reach_the_sort() {
    pane().send_keys("Enter");
    if (!lost(TITLE)) return false;
    pane().send_keys("Enter");
    return shows("speed 1x");
  }

 private:
  static std::string trace_file() { return temp_path("terminal_run.trace"); }
};

// How many times `start` followed by the rest of a time line (seconds, ".", hundredths) shows.
int times_shown(const std::string& screen, const std::string& start) {
  int count = 0;
  for (std::size_t at = screen.find(start); at != std::string::npos; at = screen.find(start, at + 1)) {
    const std::string rest = screen.substr(at + start.size(), 5);
    const std::size_t digits = start.back() == ':' ? 2 : 1;
    if (rest.size() >= digits + 3 && rest.find_first_not_of("0123456789") == digits && rest[digits] == '.' &&
        std::isdigit(static_cast<unsigned char>(rest[digits + 1])) &&
        std::isdigit(static_cast<unsigned char>(rest[digits + 2])))
      ++count;
  }
  return count;
}

TEST(TerminalScreen, WholeRunInTmux) {
  SORTTEST_NEEDS(have_tool("tmux"), "tmux is not installed");
  SelsortRun run("--display=terminal --speed=max");
  ASSERT_TRUE(run.shows(TITLE)) << run.pane().capture();
  EXPECT_TRUE(run.shows("speed max"));
  EXPECT_EQ(run.pane().format("#{cursor_flag}"), "0");
  // Made larger, then too small, then large enough again, the terminal is redrawn each time
  // while the program waits for its first key.
  run.pane().resize(132, 43);
  EXPECT_TRUE(eventually([&] {
    const std::string screen = run.pane().capture();
    return screen.find(TITLE) != std::string::npos && screen.rfind("speed max") > screen.size() - 132;
  })) << run.pane().capture();
  run.pane().resize(60, 20);
  EXPECT_TRUE(run.shows("Terminal too small")) << run.pane().capture();
  run.pane().resize(100, 30);
  EXPECT_TRUE(run.shows(TITLE)) << run.pane().capture();
  // The hot keys act at a pause too, and none of them answers it.
  for (auto [key, status] : {std::pair{"F9", "speed 1024x "},
                             {"F12", "speed max "},
                             {"F5", "paused"},
                             {"F5", "speed max   1"},
                             {"F12", "speed 1024x "},
                             {"F10", "speed max "}}) {
    SCOPED_TRACE(key);
    run.pane().send_keys(key);
    EXPECT_TRUE(run.shows(status)) << run.pane().capture();
  }
  EXPECT_TRUE(run.shows(TITLE));
  run.pane().send_keys("Enter");
  ASSERT_TRUE(run.lost(TITLE)) << run.pane().capture();  // the bars are drawn over it
  run.pane().send_keys("Enter");
  ASSERT_TRUE(run.shows(" finis.")) << run.pane().capture();
  // The end and start of the sort, and the ten seconds or so between them; the status line
  // below the picture shows the time of day too.
  const std::string capture = run.pane().capture();
  const std::string screen = capture.substr(0, capture.rfind(" selsort   speed"));
  EXPECT_EQ(times_shown(capture, " 10:00:"), 3) << capture;
  EXPECT_EQ(times_shown(screen, " 10:00:"), 2) << screen;
  EXPECT_EQ(times_shown(screen, "  0:00:1"), 1) << screen;
  run.pane().send_keys("Enter");
  EXPECT_EQ(run.exit_code(), 0);
  run.expect_terminal_restored();
  EXPECT_FALSE(read_file(run.trace_path()).empty());
}

#if SORTTEST_WINDOW_BUILT
TEST(TerminalScreen, TheSoundIsHeardWithoutAWindow) {
  SORTTEST_NEEDS(have_tool("tmux"), "tmux is not installed");
  // SDL's disk driver stands for the host's audio device: what is played is written to a file.
  // The pane's shell has it from the tmux server, which has the test's environment.
  const std::string played = temp_path("played.raw");
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", played.c_str(), 1);
  {
    SelsortRun run("--display=terminal --speed=20 --sound");
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
    ASSERT_TRUE(run.shows(TITLE)) << run.pane().capture();
    run.pane().send_keys("Enter");
    ASSERT_TRUE(run.lost(TITLE)) << run.pane().capture();
    run.pane().send_keys("Enter");
    ASSERT_TRUE(run.shows(" finis.")) << run.pane().capture();
    run.pane().send_keys("Enter");
    EXPECT_EQ(run.exit_code(), 0);
  }
  // The bars' tones were played: the device's file holds sound, not only silence.
  const std::string bytes = read_file(played);
  EXPECT_NE(bytes.find_first_not_of('\0'), std::string::npos) << bytes.size() << " bytes";
  std::remove(played.c_str());
}
#endif

// The emulated time of day the status line shows, in hundredths; -1 when it shows none.
long status_time(const std::string& screen) {
  static const std::regex TIME(R"(speed \S+ +(\d+):(\d\d):(\d\d)\.(\d\d))");
  std::smatch m;
  if (!std::regex_search(screen, m, TIME)) return -1;
  return ((std::stol(m[1]) * 60 + std::stol(m[2])) * 60 + std::stol(m[3])) * 100 + std::stol(m[4]);
}

// Whether the text holds a Braille character (U+2800 to U+28FF: E2 A0 to A3 in UTF-8).
bool has_braille(const std::string& text) {
  for (std::size_t at = text.find('\xe2'); at != std::string::npos && at + 1 < text.size();
       at = text.find('\xe2', at + 1))
    if ((static_cast<unsigned char>(text[at + 1]) & 0xfc) == 0xa0) return true;
  return false;
}

TEST(TerminalScreen, TooSmallTheRunIsHeldAndResizesLeaveNoPictureInTheScrollback) {
  SORTTEST_NEEDS(have_tool("tmux"), "tmux is not installed");
  SelsortRun run("--display=terminal --speed=1");
  ASSERT_TRUE(run.shows(TITLE)) << run.pane().capture();
  ASSERT_TRUE(run.reach_the_sort()) << run.pane().capture();
  for (auto [columns, rows] : {std::pair{80, 24}, {120, 40}}) {
    run.pane().resize(columns, rows);
    ASSERT_TRUE(eventually([&] { return status_time(run.pane().capture()) >= 0; })) << run.pane().capture();
  }
  // Held three seconds too small, the run's clock moves by less than the time held: only by
  // what ran while the screen was read before and after.
  const long before = status_time(run.pane().capture());
  run.pane().resize(60, 20);
  ASSERT_TRUE(run.shows("Terminal too small")) << run.pane().capture();
  shell("sleep 3");
  run.pane().resize(100, 30);
  long after = -1;
  ASSERT_TRUE(eventually([&] { return (after = status_time(run.pane().capture())) >= 0; })) << run.pane().capture();
  EXPECT_LT(after - before, 300) << before << " " << after;
  run.pane().send_keys("F12");
  ASSERT_TRUE(run.shows(" finis.")) << run.pane().capture();
  run.pane().send_keys("Enter");
  EXPECT_EQ(run.exit_code(), 0);
  const std::string all = run.pane().capture("-S -");
  EXPECT_FALSE(has_braille(all)) << all;
}

TEST(TerminalScreen, AnArrowAtAPauseAnswersItAndTheNextAsThePCsTwoCodes) {
  SORTTEST_NEEDS(have_tool("tmux"), "tmux is not installed");
  SelsortRun run("--display=terminal --speed=max");
  ASSERT_TRUE(run.shows(TITLE)) << run.pane().capture();
  // 00h ends the title's pause, the scan code the one before the sort.
  run.pane().send_keys("Up");
  ASSERT_TRUE(run.shows(" finis.")) << run.pane().capture();
  run.pane().send_keys("Enter");
  EXPECT_EQ(run.exit_code(), 0);
  std::string pauses;
  shell("grep -c '^pause$' " + run.trace_path(), &pauses);
  EXPECT_EQ(pauses, "3\n");
}

// The last non-empty line of a capture: the status line.
std::string last_line(const std::string& capture) {
  std::string text = capture;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text.substr(text.rfind('\n') + 1);
}

// The counters a status line shows, each "name figure".
std::vector<std::string> counters_in(const std::string& line) {
  static const std::regex COUNTER(R"((comparisons|exchanges|moves|redraws) \d+)");
  std::vector<std::string> found;
  for (std::sregex_iterator it(line.begin(), line.end(), COUNTER), end; it != end; ++it) found.push_back(it->str());
  return found;
}

TEST(TerminalScreen, EveryPauseSaysPressAKeyAndTheStatusLineCutsNoFigure) {
  SORTTEST_NEEDS(have_tool("tmux"), "tmux is not installed");
  for (auto [columns, rows] : {std::pair{80, 24}, {132, 40}}) {
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
    SelsortRun run("--display=terminal --speed=max");
    run.pane().resize(columns, rows);
    for (const char* phase : {"generating", "drawing", "done"}) {
      SCOPED_TRACE(phase);
      ASSERT_TRUE(eventually([&] {
        const std::string line = last_line(run.pane().capture());
        return line.find(std::string(phase) + "   press a key") != std::string::npos && line.ends_with("F1 help");
      })) << run.pane().capture();
      if (std::string(phase) != "done") run.pane().send_keys("Enter");
    }
    // Standing at the last pause, the figures are those of a line wide enough for all of them.
    const std::vector<std::string> shown = counters_in(last_line(run.pane().capture()));
    run.pane().resize(200, 50);
    std::vector<std::string> all;
    ASSERT_TRUE(eventually([&] { return (all = counters_in(last_line(run.pane().capture()))).size() == 4; }));
    for (const std::string& counter : shown) EXPECT_NE(std::ranges::find(all, counter), all.end()) << counter;
    run.pane().send_keys("Enter");
    EXPECT_EQ(run.exit_code(), 0);
  }
}

TEST(TerminalScreen, RedirectedOutputWithKeysFromTheTerminalSaysOncePerPauseThatAKeyIsWanted) {
  SORTTEST_NEEDS(have_tool("tmux"), "tmux is not installed");
  const std::string files = temp_path("redirected");
  TmuxPane pane("env DISPLAY= WAYLAND_DISPLAY= " + program_path("selsort") + " >" + files + ".out 2>" + files +
                    ".err; echo $? >" + files + ".rc",
                80, 24);
  const std::string line = "selsort: waiting for a key (Enter goes on)\n";
  for (int pauses = 1; pauses <= 3; ++pauses) {
    std::string want;
    for (int i = 0; i < pauses; ++i) want += line;
    ASSERT_TRUE(eventually([&] { return read_file(files + ".err") == want; })) << read_file(files + ".err");
    pane.send_keys("Enter");
  }
  ASSERT_TRUE(eventually([&] { return read_file(files + ".rc") == "0\n"; }));
  EXPECT_NE(read_file(files + ".out").find(" finis."), std::string::npos);
}

TEST(TerminalScreen, F1ShowsTheHelpAndAnyKeyHidesItWithoutAnsweringThePause) {
  SORTTEST_NEEDS(have_tool("tmux"), "tmux is not installed");
  SelsortRun run("--display=terminal --speed=max");
  run.pane().resize(80, 24);
  ASSERT_TRUE(run.shows("generating   press a key")) << run.pane().capture();
  for (const char* show : {"F1", "?"}) {
    SCOPED_TRACE(show);
    run.pane().send_keys(show);
    ASSERT_TRUE(run.shows("F12     full speed on and off")) << run.pane().capture();
    EXPECT_TRUE(run.shows("Now: selsort, speed max"));
    run.pane().send_keys("Down");  // a key that would answer the pause, had the help not taken it
    ASSERT_TRUE(run.lost("Hot keys")) << run.pane().capture();
    EXPECT_TRUE(run.shows(TITLE));
    EXPECT_TRUE(run.shows("generating   press a key")) << run.pane().capture();
  }
  run.pane().send_keys("Enter");
  ASSERT_TRUE(run.shows("drawing   press a key")) << run.pane().capture();
  run.pane().send_keys("Enter");
  run.pane().send_keys("Enter");
  EXPECT_EQ(run.exit_code(), 0);
}

TEST(TerminalScreen, AmberIsAmberInTheTerminal) {
  SORTTEST_NEEDS(have_tool("tmux"), "tmux is not installed");
  SelsortRun run("--display=terminal --speed=max --colour=amber");
  ASSERT_TRUE(run.shows(TITLE)) << run.pane().capture();
  static const std::regex AMBER("\x1b\\[(?:[0-9;]*;)?38;(?:5;214|2;255;176;0)m");
  EXPECT_TRUE(eventually([&] { return std::regex_search(run.pane().capture("-e"), AMBER); }))
      << run.pane().capture("-e");
  run.pane().send_keys("Enter");
  run.pane().send_keys("Enter");
  run.pane().send_keys("Enter");
  EXPECT_EQ(run.exit_code(), 0);
}

TEST(TerminalScreen, AfterTheRunItsConsoleTextStaysOnTheNormalScreen) {
  SORTTEST_NEEDS(have_tool("tmux"), "tmux is not installed");
  SelsortRun run("--display=terminal --speed=max");
  ASSERT_TRUE(run.shows(TITLE));
  run.pane().send_keys("Enter");
  ASSERT_TRUE(run.lost(TITLE));
  run.pane().send_keys("Enter");
  ASSERT_TRUE(run.shows(" finis."));
  run.pane().send_keys("Enter");
  ASSERT_EQ(run.exit_code(), 0);
  EXPECT_EQ(run.pane().format("#{alternate_on}"), "0");
  // The transcript as a terminal shows it: the title, the sort's end and start (the pauses
  // waited for the keys let the clock run, so only their shape is known), the 12.650 seconds
  // of the sort between them as the difference of two readings in hundredths, " finis.",
  // and nothing after it.
  std::istringstream screen(run.pane().capture());
  std::vector<std::string> rows;
  for (std::string row; std::getline(screen, row);) rows.push_back(row);
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  ASSERT_EQ(rows.size(), 7u) << run.pane().capture();
  EXPECT_EQ(rows[0], std::string(" ") + TITLE);
  EXPECT_EQ(rows[1], "");
  const std::regex time_of_day(R"( 10:[0-5]\d:[0-5]\d\.\d\d)");
  EXPECT_TRUE(std::regex_match(rows[2], time_of_day)) << rows[2];
  EXPECT_TRUE(std::regex_match(rows[3], time_of_day)) << rows[3];
  EXPECT_TRUE(std::regex_match(rows[4], std::regex(R"(  0:00:12\.6[45])"))) << rows[4];
  const auto hundredths = [](const std::string& row) {
    return (std::stoi(row.substr(4, 2)) * 60 + std::stoi(row.substr(7, 2))) * 100 + std::stoi(row.substr(10, 2));
  };
  if (rows[2].size() == 12 && rows[3].size() == 12 && rows[4].size() == 12) {
    EXPECT_EQ(hundredths(rows[2]) - hundredths(rows[3]), hundredths(rows[4]));
  }
  EXPECT_EQ(rows[5], "");
  EXPECT_EQ(rows[6], " finis.");
}

TEST(TerminalScreen, ARunInATerminalIsShownThereByDefault) {
  SORTTEST_NEEDS(have_tool("tmux"), "tmux is not installed");
  SelsortRun run("");
  ASSERT_TRUE(run.shows(TITLE));
  EXPECT_TRUE(run.shows(" selsort   speed 1x")) << run.pane().capture();
  EXPECT_EQ(run.pane().format("#{alternate_on}"), "1");
}

TEST(TerminalScreen, InterruptedMidSortTheTerminalIsRestored) {
  SORTTEST_NEEDS(have_tool("tmux"), "tmux is not installed");
  const Ending cases[] = {
      {{"Ctrl+C", "C-c", nullptr}, 130},   {{"SIGTERM", nullptr, "TERM"}, 143}, {{"Ctrl+\\", "C-\\\\", nullptr}, 131},
      {{"SIGPIPE", nullptr, "PIPE"}, 141}, {{"SIGUSR1", nullptr, "USR1"}, 138}, {{"SIGHUP", nullptr, "HUP"}, 129},
  };
  for (const Ending& c : cases) {
    SCOPED_TRACE(c.cause.how);
    SelsortRun run("--display=terminal --speed=1");
    ASSERT_TRUE(run.shows(TITLE));
    ASSERT_TRUE(run.reach_the_sort());
    run.undergo(c.cause);
    EXPECT_EQ(run.exit_code(), c.code);
    run.expect_terminal_restored();
    EXPECT_FALSE(std::ifstream(run.trace_path()).good()) << "an output file was left";
  }
}

TEST(TerminalScreen, AStopGivesTheTerminalBackAndGoingOnTakesItAgain) {
  SORTTEST_NEEDS(have_tool("tmux"), "tmux is not installed");
  struct Case {
    Cause cause;
    int stop_signal;
    bool mid_sort;  // else at the first pause
  };
  const Case cases[] = {
      {{"Ctrl+Z at a pause", "C-z", nullptr}, SIGTSTP, false},
      {{"Ctrl+Z mid-sort", "C-z", nullptr}, SIGTSTP, true},
      {{"SIGTSTP mid-sort", nullptr, "TSTP"}, SIGTSTP, true},
      {{"SIGTTIN at a pause", nullptr, "TTIN"}, SIGTTIN, false},
      {{"SIGTTOU at a pause", nullptr, "TTOU"}, SIGTTOU, false},
      // No program sees a SIGSTOP: the terminal stays as it is until the program goes on.
      {{"SIGSTOP mid-sort", nullptr, "STOP"}, SIGSTOP, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cause.how);
    SelsortRun run(c.mid_sort ? "--display=terminal --speed=1" : "--display=terminal --speed=max", true);
    ASSERT_TRUE(run.shows(TITLE)) << run.pane().capture();
    const std::string raw = run.modes_now();
    const char* shown = c.mid_sort ? " selsort   speed 1x" : TITLE;
    ASSERT_TRUE(!c.mid_sort || run.reach_the_sort());
    run.undergo(c.cause);
    ASSERT_EQ(run.stopped(), 128 + c.stop_signal);
    if (c.stop_signal != SIGSTOP) {
      run.expect_given_back(run.modes_now());
    }
    run.scribble();
    run.go_on();
    // Taken again and drawn whole over what was written meanwhile, keys raw again.
    ASSERT_TRUE(run.taken_over());
    EXPECT_TRUE(run.shows(shown)) << run.pane().capture();
    EXPECT_EQ(run.modes_now(), raw);
    // The run goes on to its end, hearing the keys.
    if (c.mid_sort) {
      run.pane().send_keys("F12");
    } else {
      run.pane().send_keys("Enter");
      ASSERT_TRUE(run.lost(TITLE));
      run.pane().send_keys("Enter");
    }
    ASSERT_TRUE(run.shows(" finis.")) << run.pane().capture();
    run.pane().send_keys("Enter");
    EXPECT_EQ(run.exit_code(), 0);
    run.expect_terminal_restored();
    EXPECT_FALSE(read_file(run.trace_path()).empty());
  }
}

}  // namespace
}  // namespace sorttest::testing

namespace sorttest::testing {
namespace {

// A terminal whose TERM says it cannot move its cursor (an editor's shell buffer is "dumb"), or
// none at all: asked for, the terminal screen is refused with one line; by default the run is
// headless and the menu gives way to the list. Nothing writes a control sequence there.
TEST(TerminalScreen, ATerminalThatTermCallsDumbOrNoneIsRefusedOrGivenNoControlCodes) {
  struct Case {
    const char* what;
    const char* term;     // empty for none
    const char* command;  // run by sh, without a display server
    int code;
    const char* error;  // the start of standard error
  };
  const Case cases[] = {
      {"TERM=dumb, --display=terminal", "dumb", "selsort --display=terminal --time=10:00:00.00", 2,
       "selsort: --display: terminal needs a terminal that moves its cursor, and TERM is dumb\n"},
      {"TERM unset, --display=terminal", "", "selsort --display=terminal --time=10:00:00.00", 2,
       "selsort: --display: terminal needs a terminal that moves its cursor, and TERM is not set\n"},
      {"TERM=dumb, the race on the terminal", "dumb", "sorttest race selsort --display=terminal --time=10:00:00.00", 2,
       "sorttest race: --display: terminal needs a terminal that moves its cursor, and TERM is dumb\n"},
      {"TERM=dumb, by default headless", "dumb", "selsort --time=10:00:00.00", 0, ""},
      {"TERM unset, the race by default headless", "", "sorttest race selsort shlsort --time=10:00:00.00", 0, ""},
      {"TERM=dumb, sorttest lists the programs", "dumb", "sorttest", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string errors = temp_path("dumb_errors.txt");
    const int error_file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::string command = c.command;
    for (const char* name : {"selsort", "sorttest"})
      if (command.starts_with(name)) command.replace(0, std::strlen(name), program_path(name));
    Child child({.path = "/bin/sh",
                 .arguments = {"-c", "unset DISPLAY WAYLAND_DISPLAY; exec " + command},
                 .error = error_file,
                 .job = Launch::Job::TerminalForeground,
                 .term = c.term});
    // Enter for every pause; the terminal's output read as it comes, until the end.
    const std::string keys(16, '\r');
    EXPECT_EQ(::write(child.terminal(), keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    std::string shown;
    int code = -1;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         code < 0 && std::chrono::steady_clock::now() < until;) {
      code = child.exit_code(std::chrono::milliseconds(0));
      pollfd ready{child.terminal(), POLLIN, 0};
      char buffer[4096];
      while (::poll(&ready, 1, code < 0 ? 50 : 0) == 1 && (ready.revents & POLLIN) != 0) {
        const ssize_t got = ::read(child.terminal(), buffer, sizeof buffer);
        if (got <= 0) break;
        shown.append(buffer, static_cast<std::size_t>(got));
      }
    }
    EXPECT_EQ(code, c.code) << read_file(errors);
    EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
    const std::string said = read_file(errors);
    EXPECT_EQ(said.substr(0, std::string_view(c.error).size()), c.error);
    if (c.code == 2) {
      EXPECT_EQ(said, c.error) << "one line";
    }
    ::close(error_file);
    std::filesystem::remove(errors);
  }
}

}  // namespace
}  // namespace sorttest::testing
