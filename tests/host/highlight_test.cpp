// The highlight of the columns just redrawn: their ages frame by frame, their shades on the
// terminal, and whole runs in tmux with and without it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/run/headless.h"
#include "host/run/highlight.h"
#include "host/screens/terminal.h"
#include "host/screens/terminal_cells.h"
#include "host/screens/terminal_picture.h"
#include "machine/machine.h"
#include "program/catalogue.h"
#include "program/cost_model.h"
#include "program/driver.h"
#include "support/host/fixtures.h"
#include "support/host/watching.h"

namespace sorttest::testing {
namespace {

// Flips a pixel of a picture or of the video memory.
template <typename Picture>
void light(Picture& picture, int x, int y) {
  const auto ux = static_cast<std::uint16_t>(x);
  picture[pc::VideoMemory::offset_of(ux, static_cast<std::uint16_t>(y))] ^= pc::VideoMemory::mask_of(ux);
}

TEST(Highlight, AChangedColumnIsFreshAndFadesFrameByFrameWhileThePictureChanges) {
  struct Step {
    const char* what;
    std::vector<std::pair<int, int>> flips;  // pixels flipped before the frame
    std::vector<std::pair<int, int>> ages;   // columns and their ages after it
  };
  const Step steps[] = {
      {"the first frame is the start", {{10, 0}}, {{10, 0}, {11, 0}}},
      {"a pixel low in a column", {{10, 199}}, {{10, 4}, {9, 0}, {11, 0}}},
      {"another column changes", {{300, 57}}, {{10, 3}, {300, 4}}},
      {"a frame like the last one", {}, {{10, 3}, {300, 4}}},
      {"both change back and forth", {{300, 57}, {639, 1}}, {{10, 2}, {300, 4}, {639, 4}}},
      {"", {{0, 0}}, {{10, 1}, {0, 4}}},
      {"", {{1, 0}}, {{10, 0}, {300, 2}, {1, 4}}},
  };
  pc::Highlight highlight;
  pc::VideoMemory::Bytes picture{};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    for (auto [x, y] : step.flips) light(picture, x, y);
    highlight.next(picture);
    for (auto [x, age] : step.ages) EXPECT_EQ(highlight.ages()[static_cast<std::size_t>(x)], age) << x;
  }
}

// The bars compared: at each frame the latest pair of those since the frame before is fresh,
// the pairs of the frames before a frame older, a trail; a frame without comparisons keeps them;
// a record held apart and the sentinel past the screen mark nothing. Marked both, a column
// compared shows the comparison over its write.
TEST(Highlight, TheLatestPairComparedIsFreshAndTheFramesBeforeLeaveATrail) {
  struct Step {
    const char* what;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> compares;  // made before the frame
    std::vector<std::pair<int, int>> ages;                          // columns and their ages after it
  };
  const Step steps[] = {
      {"the latest of the frame's", {{5, 9}, {7, 8}, {7, 6}}, {{7, 4}, {6, 4}, {5, 0}, {8, 0}, {9, 0}}},
      {"the next frame's", {{7, 5}}, {{7, 4}, {5, 4}, {6, 3}}},
      {"none: they stand", {}, {{7, 4}, {5, 4}, {6, 3}}},
      {"the held record", {{sorttest::HELD_RECORD, 300}}, {{300, 4}, {7, 3}, {5, 3}, {6, 2}}},
      {"the sentinel past the screen", {{640, 0}}, {{0, 4}, {300, 3}, {6, 1}}},
      {"", {{1, 2}}, {{0, 3}, {300, 2}, {7, 1}, {6, 0}}},
  };
  pc::Highlight highlight;
  // The run's note of its latest comparison, and its clock, which counts them.
  sorttest::ComparedNote note{};
  pc::Clock clock;
  pc::LatestCompare latest;
  latest.reads(note, clock);
  pc::VideoMemory::Bytes picture{};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    for (auto [first, second] : step.compares) {
      note = {first, second};
      clock.charge(pc::cost::KEY_COMPARE);
    }
    highlight.next(picture, &latest);
    for (auto [x, age] : step.ages) EXPECT_EQ(highlight.compared()[static_cast<std::size_t>(x)], age) << x;
  }
  light(picture, 300, 0);
  highlight.next(picture, &latest);  // column 300 written, and 0, 1, 2, 300 still compared
  light(picture, 400, 0);
  highlight.next(picture, &latest);
  using pc::Highlighting;
  EXPECT_EQ(highlight.marks(Highlighting::Writes)[400], 4);
  EXPECT_EQ(highlight.marks(Highlighting::Compares)[400], 0);
  EXPECT_EQ(highlight.marks(Highlighting::Both)[400], 4);
  EXPECT_EQ(highlight.marks(Highlighting::Writes)[1], 0);
  EXPECT_EQ(highlight.marks(Highlighting::Compares)[1], pc::Highlight::FRESH + 4);
  EXPECT_EQ(highlight.marks(Highlighting::Both)[300], pc::Highlight::FRESH + highlight.compared()[300]);
  EXPECT_EQ(highlight.marks(Highlighting::Off), pc::Highlight::Ages{});
}

// The keeper of the latest comparison reads the run's note while it runs, and keeps the last
// once the run has ended and its note is gone: selection sort's count, and the scan's last
// comparison, of its last slot against slot 1.
TEST(Highlight, TheLatestComparisonOutlastsTheRun) {
  pc::EnterScreen screen;
  pc::Machine machine(screen);
  pc::LatestCompare latest;
  sorttest::CompareWatcher* const watchers[] = {&latest};
  sorttest::run_on(machine, sorttest::SELSORT, {}, {}, watchers);
  EXPECT_EQ(latest.count(), 204479u);
  EXPECT_EQ(latest.second(), 1u);
}

TEST(Highlight, TheShadesFadeFromTheHighlightToThePhosphor) {
  for (pc::Phosphor colour : {pc::Phosphor::White, pc::Phosphor::Green, pc::Phosphor::Amber}) {
    SCOPED_TRACE(static_cast<int>(colour));
    const std::uint32_t lit = pc::lit_rgb(colour), fresh = pc::highlight_rgb(colour);
    EXPECT_NE(lit, fresh);
    EXPECT_EQ(pc::highlighted_rgb(lit, fresh, 0), lit);
    EXPECT_EQ(pc::highlighted_rgb(lit, fresh, pc::Highlight::FRESH), fresh);
    // Each channel moves one way only, frame by frame.
    for (int shift = 0; shift <= 16; shift += 8)
      for (std::uint8_t age = 1; age <= pc::Highlight::FRESH; ++age) {
        const auto channel = [&](std::uint8_t a) {
          return static_cast<int>((pc::highlighted_rgb(lit, fresh, a) >> shift) & 0xff);
        };
        const int towards = static_cast<int>((fresh >> shift) & 0xff) - static_cast<int>((lit >> shift) & 0xff);
        EXPECT_GE((channel(age) - channel(static_cast<std::uint8_t>(age - 1))) * towards, 0);
      }
  }
}

TEST(Highlight, TheTerminalWritesTheCellsOfHighlightedColumnsInTheirShade) {
  QuietScreen screen;
  pc::Machine machine{screen};
  for (int x = 0; x < 640; ++x)
    for (int y = 100; y < 200; ++y) light(machine.video, x, y);
  struct Case {
    pc::ColourDepth depth;
    const char* freshest;  // the control sequence of a column just changed
  };
  const Case cases[] = {{pc::ColourDepth::True, "\x1b[38;2;255;64;64m"},
                        {pc::ColourDepth::Palette, "\x1b[38;5;203m"},
                        {pc::ColourDepth::Basic, "\x1b[31m"},
                        {pc::ColourDepth::None, "\x1b[1m"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.freshest + 1);
    pc::TerminalPicture picture;
    picture.set_highlight(pc::highlight_shades(pc::Phosphor::White, c.depth));
    picture.resize(80, 24);
    pc::Highlight highlight;
    highlight.next(machine.video.bytes());
    pc::VideoMemory::Bytes changed = machine.video.bytes();
    for (int y = 100; y < 200; ++y) light(changed, 327, y);  // column 327 is in cell 40 of 80
    highlight.next(changed);
    pc::Status status{"selsort", "1x", false, {}};
    const std::string plain = picture.frame(machine.video, machine.console, status);
    EXPECT_EQ(plain.find(c.freshest), std::string::npos);
    // Shown again with the highlight: only the cells of the changed column are written, each
    // row's in the freshest shade, and the plain style comes back at the end.
    status.highlight = &highlight;
    const std::string shaded = picture.frame(machine.video, machine.console, status);
    std::size_t written = 0;
    for (std::size_t at = shaded.find(";41H"); at != std::string::npos; at = shaded.find(";41H", at + 1)) ++written;
    EXPECT_EQ(written, 12u) << shaded;  // the lit half of the picture's 23 rows
    EXPECT_NE(shaded.find(c.freshest), std::string::npos);
    EXPECT_TRUE(shaded.ends_with("\x1b[0m")) << shaded;
    EXPECT_EQ(shaded.find(";40H"), std::string::npos);
    // Without it again, those cells are written plain.
    status.highlight = nullptr;
    EXPECT_EQ(picture.frame(machine.video, machine.console, status).find(c.freshest), std::string::npos);
  }
}

// A race's tile is an area of the terminal's cells: the cells over a changed pixel column take
// the shade of its age, counted from the area's own left edge, only where they show dots; the
// cells outside the area, and blank ones, keep their style.
TEST(Highlight, TheCellsOfATileOverAChangedColumnTakeItsShade) {
  constexpr int STRIDE = 60, ROWS = 20;
  const pc::CellArea area{10, 2, 40, 15};  // 16 pixel columns a cell
  const struct Case {
    int column;          // the pixel column changed
    std::uint8_t age;    // FRESH just changed, 1 the oldest still lit
    int cell;            // the terminal column of the cells it styles
    std::uint8_t style;  // 1 the freshest shade
  } cases[] = {{0, pc::Highlight::FRESH, 10, 1}, {327, pc::Highlight::FRESH, 30, 1}, {639, 1, 49, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    std::vector<char32_t> cells(STRIDE * ROWS, U'\u28ff');
    cells[static_cast<std::size_t>(5 * STRIDE + c.cell)] = U' ';  // a blank cell in the column
    std::vector<std::uint8_t> styles(cells.size(), 0);
    pc::Highlight::Ages ages{};
    ages[static_cast<std::size_t>(c.column)] = c.age;
    pc::style_highlighted(ages, pc::Highlight::FRESH, cells, STRIDE, area, styles);
    for (int row = 0; row < ROWS; ++row)
      for (int column = 0; column < STRIDE; ++column) {
        const bool inside = row >= area.top && row < area.top + area.rows && column == c.cell && row != 5;
        EXPECT_EQ(styles[static_cast<std::size_t>(row * STRIDE + column)], inside ? c.style : 0)
            << row << " " << column;
      }
  }
}

// Each cell of a line of `tmux capture-pane -e`, with the foreground's control sequence set for
// it, "38;5;75" (empty for the terminal's own).
std::vector<std::pair<std::string, std::string>> coloured_cells(const std::string& line) {
  std::vector<std::pair<std::string, std::string>> cells;
  std::string colour;
  for (std::size_t at = 0; at < line.size();) {
    if (line[at] == '\x1b') {
      const std::size_t end = line.find('m', at);
      const std::string code = line.substr(at + 2, end - at - 2);
      if (!code.starts_with("48;") && code != "40") colour = code == "0" || code == "39" ? "" : code;
      at = end + 1;
      continue;
    }
    std::size_t length = 1;
    while (at + length < line.size() && (static_cast<unsigned char>(line[at + length]) & 0xc0) == 0x80) ++length;
    cells.push_back({line.substr(at, length), colour});
    at += length;
  }
  return cells;
}

// Each cell of a line of `tmux capture-pane -e`, with whether a colour other than the white
// phosphor's plain one, or bold, was set for it. The PC's black behind is no style.
std::vector<std::pair<std::string, bool>> styled_cells(const std::string& line) {
  static const std::set<std::string> PLAIN = {"", "22", "39;22", "37", "38;5;231", "38;2;255;255;255"};
  std::vector<std::pair<std::string, bool>> cells;
  for (const auto& [text, colour] : coloured_cells(line)) cells.push_back({text, !PLAIN.contains(colour)});
  return cells;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

TEST(Highlight, InTmuxOnlyThePictureOfTheColumnsJustRedrawnChangesNotTheScreenshotNorTheTrace) {
  SORTTEST_NEEDS(have_tool("tmux"), "tmux is not installed");
  struct Seen {
    std::vector<std::vector<std::pair<std::string, bool>>> rows;  // the picture at the drawing's pause
    std::string trace, screenshot;
  };
  std::vector<Seen> runs;
  for (const char* option : {"", "--highlight"}) {
    SCOPED_TRACE(option);
    const std::string trace = temp_path("highlight.trace"), shot = temp_path("highlight.png");
    TerminalRun run("selsort", std::string("--display=terminal --speed=8 --time 10:00:00.00 --trace ") + trace +
                                   " --screenshot " + shot + " --screenshot-at=1000 " + option);
    ASSERT_TRUE(run.shows("generating   press a key")) << run.pane().capture();
    run.pane().send_keys("Enter");
    ASSERT_TRUE(run.shows("drawing   press a key")) << run.pane().capture();
    Seen seen;
    const std::vector<std::string> lines = lines_of(run.pane().capture("-e"));
    for (std::size_t row = 0; row + 1 < lines.size() && lines[row].find("selsort   speed") == std::string::npos; ++row)
      seen.rows.push_back(styled_cells(lines[row]));
    run.pane().send_keys("Enter");
    ASSERT_TRUE(run.shows(" finis.")) << run.pane().capture();
    run.pane().send_keys("Enter");
    ASSERT_EQ(run.exit_code(), 0);
    seen.trace = read_file(trace);
    seen.screenshot = read_file(shot);
    std::remove(trace.c_str());
    std::remove(shot.c_str());
    runs.push_back(std::move(seen));
  }
  EXPECT_EQ(runs[0].trace, runs[1].trace);
  EXPECT_FALSE(runs[0].trace.empty());
  EXPECT_EQ(runs[0].screenshot, runs[1].screenshot);
  EXPECT_FALSE(runs[0].screenshot.empty());
  // The same characters; plain without the highlight, and with it the cells of the last bars
  // drawn, and no others: the drawing runs from the right edge to the left.
  ASSERT_EQ(runs[0].rows.size(), runs[1].rows.size());
  std::size_t styled = 0, leftmost_lit = std::string::npos, leftmost_styled = std::string::npos, rightmost_styled = 0;
  for (std::size_t row = 0; row < runs[0].rows.size(); ++row) {
    ASSERT_EQ(runs[0].rows[row].size(), runs[1].rows[row].size()) << row;
    for (std::size_t column = 0; column < runs[0].rows[row].size(); ++column) {
      const auto& [plain, plain_styled] = runs[0].rows[row][column];
      const auto& [shown, shown_styled] = runs[1].rows[row][column];
      ASSERT_EQ(plain, shown) << row << " " << column;
      EXPECT_FALSE(plain_styled) << row << " " << column;
      if (shown == " ") continue;
      leftmost_lit = std::min(leftmost_lit, column);
      if (!shown_styled) continue;
      ++styled;
      leftmost_styled = std::min(leftmost_styled, column);
      rightmost_styled = std::max(rightmost_styled, column);
    }
  }
  EXPECT_GT(styled, 0u);
  EXPECT_EQ(leftmost_styled, leftmost_lit);
  EXPECT_LT(rightmost_styled, 50u);  // of the pane's 100 columns
}

// The race in tmux, run to its end with and without the highlight: the same characters, and
// with it some cells of the tiles' pictures coloured, never a label nor a blank; F4 turns it off.
// The screenshot is the same.
TEST(Highlight, TheRaceInTmuxColoursOnlyItsTilesColumnsJustRedrawnAndF4TurnsItOff) {
  SORTTEST_NEEDS(have_tool("tmux"), "tmux is not installed");
  using Rows = std::vector<std::vector<std::pair<std::string, bool>>>;
  const auto picture = [](TerminalRun& run) {
    Rows rows;
    const std::vector<std::string> lines = lines_of(run.pane().capture("-e"));
    for (std::size_t row = 0; row + 1 < lines.size() && lines[row].find("race   speed") == std::string::npos; ++row)
      rows.push_back(styled_cells(lines[row]));
    return rows;
  };
  const auto styled = [](const Rows& rows) {
    std::size_t count = 0;
    for (const auto& row : rows)
      for (const auto& cell : row) count += cell.second ? 1 : 0;
    return count;
  };
  std::vector<Rows> runs;
  std::vector<std::string> screenshots;
  for (const char* option : {"", " --highlight"}) {
    SCOPED_TRACE(option);
    const std::string shot = temp_path("race-highlight.png");
    TerminalRun run("sorttest", std::string("race selsort shlsort quiksort --speed=max --time=10:00:00.00") +
                                    " --screenshot=" + shot + option);
    ASSERT_TRUE(run.shows("any key ends the race")) << run.pane().capture();
    runs.push_back(picture(run));
    if (*option != '\0') {
      run.pane().send_keys("F4");
      EXPECT_TRUE(eventually([&] { return styled(picture(run)) == 0; })) << run.pane().capture("-e");
    }
    run.pane().send_keys("Enter");
    ASSERT_EQ(run.exit_code(), 0);
    screenshots.push_back(read_file(shot));
    std::remove(shot.c_str());
  }
  EXPECT_EQ(screenshots[0], screenshots[1]);
  EXPECT_FALSE(screenshots[0].empty());
  EXPECT_EQ(styled(runs[0]), 0u);
  EXPECT_GT(styled(runs[1]), 0u);
  ASSERT_EQ(runs[0].size(), runs[1].size());
  for (std::size_t row = 0; row < runs[0].size(); ++row) {
    ASSERT_EQ(runs[0][row].size(), runs[1][row].size()) << row;
    std::string text;
    for (const auto& cell : runs[0][row]) text += cell.first;
    const bool label = text.find(" s") != std::string::npos;  // a tile's label ends in its time
    for (std::size_t column = 0; column < runs[0][row].size(); ++column) {
      const auto& [shown, shown_styled] = runs[1][row][column];
      ASSERT_EQ(runs[0][row][column].first, shown) << row << " " << column;
      if (!shown_styled) continue;
      EXPECT_FALSE(label) << text;
      EXPECT_NE(shown, " ") << row << " " << column;
    }
  }
}

// The colours of a kind of mark on a terminal of any depth, as capture-pane gives them: the
// writes' shades or the comparisons'.
std::set<std::string> mark_colours(bool compares) {
  std::set<std::string> colours;
  for (pc::ColourDepth depth : {pc::ColourDepth::True, pc::ColourDepth::Palette, pc::ColourDepth::Basic}) {
    const std::vector<std::string> shades = pc::highlight_shades(pc::Phosphor::White, depth);
    for (std::size_t shade = compares ? pc::Highlight::FRESH : 0;
         shade < (compares ? shades.size() : pc::Highlight::FRESH); ++shade)
      colours.insert(shades[shade].substr(2, shades[shade].size() - 3));
  }
  return colours;
}

// Stopped before the sort reads its first key, and run on with F6 to its first redraw: the
// marks of that moment alone, the drawing's having faded, are in the cells over the bars the
// trace says were last compared, or last redrawn, in that kind's colour, each of those cells
// that shows dots and none else; the other kind's colour nowhere.
TEST(Highlight, InTmuxTheCellsOfTheBarsLastComparedOrRedrawnAtTheSortsFirstRedrawAreInTheirColour) {
  SORTTEST_NEEDS(have_tool("tmux"), "tmux is not installed");
  const struct Case {
    const char* option;
    bool compares;  // whether the comparison's bars are marked, or the redrawn bar
  } cases[] = {{"--highlight=compares", true}, {"--highlight=writes", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const std::set<std::string> own = mark_colours(c.compares), other = mark_colours(!c.compares);
    using Rows = std::vector<std::vector<std::pair<std::string, std::string>>>;
    const auto picture = [](const std::string& capture) {
      Rows rows;
      const std::vector<std::string> lines = lines_of(capture);
      for (std::size_t row = 0; row + 1 < lines.size() && lines[row].find("selsort   speed") == std::string::npos;
           ++row)
        rows.push_back(coloured_cells(lines[row]));
      return rows;
    };
    const auto marked = [&](const Rows& rows) {
      for (const auto& row : rows)
        for (const auto& cell : row)
          if (own.contains(cell.second) || other.contains(cell.second)) return true;
      return false;
    };
    const std::string trace = temp_path("compare-marks.trace");
    TerminalRun run("selsort",
                    std::string("--display=terminal --speed=8 --time 10:00:00.00 --trace-compares --trace ") + trace +
                        " " + c.option);
    ASSERT_TRUE(run.shows("generating   press a key")) << run.pane().capture();
    run.pane().send_keys("Enter");
    ASSERT_TRUE(run.shows("drawing   press a key")) << run.pane().capture();
    run.pane().send_keys("F5");
    ASSERT_TRUE(run.shows("paused   press a key")) << run.pane().capture();
    run.pane().send_keys("Enter");
    ASSERT_TRUE(run.shows("next key Enter")) << run.pane().capture();
    ASSERT_TRUE(eventually([&] { return !marked(picture(run.pane().capture("-e"))); })) << run.pane().capture("-e");
    run.pane().send_keys("F6");
    std::string shown;
    ASSERT_TRUE(eventually([&] {
      shown = run.pane().capture("-e");
      return shown.find("paused   sorting") != std::string::npos;
    })) << run.pane().capture();
    run.pane().send_keys("F12");
    run.pane().send_keys("F5");
    ASSERT_TRUE(run.shows(" finis.")) << run.pane().capture();
    run.pane().send_keys("Enter");
    ASSERT_EQ(run.exit_code(), 0);
    const FirstSortRedraw moment = first_sort_redraw(read_file(trace));
    std::remove(trace.c_str());
    ASSERT_GE(moment.slot, 0);
    std::set<int> columns;  // the pixel columns marked
    if (c.compares) columns = {moment.compared[0], moment.compared[1]};
    else columns = {moment.slot};
    // The picture's cells, each over as many of the 640 pixel columns.
    const Rows rows = picture(shown);
    std::size_t left = std::string::npos, right = 0;
    for (const auto& row : rows)
      for (std::size_t column = 0; column < row.size(); ++column)
        if (row[column].first != " ") left = std::min(left, column), right = std::max(right, column);
    ASSERT_LT(left, right);
    const std::size_t cells = right - left + 1;
    ASSERT_EQ(pc::VideoMemory::WIDTH % cells, 0u) << cells;
    std::set<std::size_t> marked_cells;
    for (int x : columns) marked_cells.insert(left + static_cast<std::size_t>(x) / (pc::VideoMemory::WIDTH / cells));
    std::size_t seen = 0;
    for (std::size_t row = 0; row < rows.size(); ++row)
      for (std::size_t column = 0; column < rows[row].size(); ++column) {
        const auto& [text, colour] = rows[row][column];
        if (text == " ") continue;
        EXPECT_EQ(own.contains(colour), marked_cells.contains(column)) << row << " " << column << " " << colour;
        EXPECT_FALSE(other.contains(colour)) << row << " " << column << " " << colour;
        seen += own.contains(colour) ? 1u : 0u;
      }
    EXPECT_GT(seen, 0u) << shown;
  }
}

}  // namespace
}  // namespace sorttest::testing
