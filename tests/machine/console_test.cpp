// The console of the graphics mode: text into graphics memory at a cursor, as a teletype.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "machine/font.h"
#include "machine/services.h"
#include "support/machine/fixtures.h"

namespace sorttest::testing {
namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  ConsoleTest() { pc::SET_VIDEO_MODE(machine, pc::Machine::GRAPHICS_MODE); }

  // Whether the cell at (column, row) shows the glyph of `code`.
  bool shows(int column, int row, char code) const {
    const pc::Glyph& glyph = pc::glyph_for(static_cast<std::uint8_t>(code));
    for (int line = 0; line < 8; ++line)
      if (machine.video[pc::VideoMemory::offset_of(static_cast<std::uint16_t>(column * 8),
                                                   static_cast<std::uint16_t>(row * 8 + line))] !=
          glyph[static_cast<std::size_t>(line)])
        return false;
    return true;
  }
  void type(const char* text) { pc::PRINT_STRING(machine, text); }
  // Types a key and lets the program take it at a pause, echoed.
  void echo(std::uint8_t key) {
    machine.keyboard.press(key);
    pc::CHAR_INPUT_ECHO(machine);
  }

  QuietScreen screen;
  pc::Machine machine{screen};
};

TEST_F(ConsoleTest, PrintStringStopsAtTheFirstDollar) {
  type("ab$cd$");
  EXPECT_EQ(screen.output, "ab");
  EXPECT_TRUE(shows(0, 0, 'a'));
  EXPECT_TRUE(shows(1, 0, 'b'));
  EXPECT_EQ(machine.console.column(), 2);
}

TEST_F(ConsoleTest, CarriageReturnAndLineFeedMoveTheCursorOnly) {
  type("abc\rX\n$");
  EXPECT_TRUE(shows(0, 0, 'X'));
  EXPECT_TRUE(shows(1, 0, 'b'));
  EXPECT_EQ(machine.console.row(), 1);
  EXPECT_EQ(machine.console.column(), 1);
}

TEST_F(ConsoleTest, ACellWriteReplacesTheWholeCell) {
  for (std::size_t i = 0; i < pc::VideoMemory::SIZE; ++i) machine.video[i] = 0xFF;
  type(" $");
  EXPECT_TRUE(shows(0, 0, ' '));
  EXPECT_TRUE(machine.video.lit(8, 0));
}

TEST_F(ConsoleTest, WrapsAtTheRightEdgeAndScrollsAtTheBottom) {
  std::string line(80, 'w');
  type((line + "$").c_str());
  EXPECT_EQ(machine.console.row(), 1);
  EXPECT_EQ(machine.console.column(), 0);
  for (int row = 1; row < 25; ++row) type("\r\n$");
  // The first row scrolled away; the wrapped row moved up into row 0... then off the top.
  EXPECT_EQ(machine.console.row(), 24);
  type("top$");
  for (int row = 0; row < 24; ++row) type("\r\n$");
  EXPECT_TRUE(shows(0, 0, 't'));
  EXPECT_TRUE(shows(0, 24, ' '));
}

TEST_F(ConsoleTest, EchoWritesTheKeyAndEnterReturnsTheCursor) {
  type("abc$");
  machine.keyboard.press('z');
  EXPECT_EQ(pc::CHAR_INPUT_ECHO(machine), 'z');
  EXPECT_TRUE(shows(3, 0, 'z'));
  EXPECT_EQ(pc::CHAR_INPUT_ECHO(machine), pc::Keyboard::ENTER);  // the screen answers Enter
  EXPECT_EQ(machine.console.column(), 0);
  EXPECT_EQ(screen.output, "abcz\r");
}

TEST_F(ConsoleTest, BackspaceMovesTheCursorLeftWithinTheRowAndErasesNothing) {
  struct Case {
    std::string text;
    const char* shown;  // the first cells of row 0 afterwards
    int row, column;
  };
  const Case cases[] = {
      {"abc\bX", "abX", 0, 3},
      {"ab\b", "ab", 0, 1},                       // the b stays until written over
      {"ab\b\b\bZ", "Zb", 0, 1},                  // at the left edge it stays there
      {std::string(80, 'w') + "\b", "ww", 1, 0},  // after a wrap, not back up to the row before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    pc::SET_VIDEO_MODE(machine, pc::Machine::GRAPHICS_MODE);
    screen.output.clear();
    type((c.text + "$").c_str());
    for (int column = 0; c.shown[column] != '\0'; ++column) EXPECT_TRUE(shows(column, 0, c.shown[column])) << column;
    EXPECT_EQ(machine.console.row(), c.row);
    EXPECT_EQ(machine.console.column(), c.column);
    EXPECT_EQ(screen.output, c.text);  // the byte itself goes to the transcript
  }
  // Backspace typed at a pause is echoed, and so moves back over the last character.
  machine.keyboard.press(8);
  EXPECT_EQ(pc::CHAR_INPUT_ECHO(machine), 8);
  EXPECT_EQ(machine.console.row(), 1);
  EXPECT_EQ(machine.console.column(), 0);
  type("ab$");
  machine.keyboard.press(8);
  EXPECT_EQ(pc::CHAR_INPUT_ECHO(machine), 8);
  EXPECT_EQ(machine.console.column(), 1);
  EXPECT_TRUE(shows(1, 1, 'b'));
}

TEST_F(ConsoleTest, ModeSixClearsTheScreenAndHomesTheCursor) {
  type("abc$");
  pc::SET_VIDEO_MODE(machine, pc::Machine::GRAPHICS_MODE);
  EXPECT_EQ(machine.console.column(), 0);
  EXPECT_EQ(machine.video.bytes(), pc::VideoMemory::Bytes{});
}

TEST_F(ConsoleTest, EveryCodeEchoedAtAPauseDrawsItsOwnShape) {
  // The five codes that the console acts on instead of drawing them.
  const std::map<int, int> controls = {{pc::Console::BELL, 3},
                                       {pc::Console::BACKSPACE, 2},
                                       {pc::Console::TAB, 8},
                                       {pc::Console::LINE_FEED, 3},
                                       {pc::Console::CARRIAGE_RETURN, 0}};
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    pc::SET_VIDEO_MODE(machine, pc::Machine::GRAPHICS_MODE);
    type("abc$");
    echo(static_cast<std::uint8_t>(code));
    if (const auto control = controls.find(code); control != controls.end()) {
      EXPECT_EQ(machine.console.column(), control->second);
      EXPECT_TRUE(shows(2, 0, 'c'));
      continue;
    }
    EXPECT_TRUE(shows(3, 0, static_cast<char>(code)));
    EXPECT_EQ(machine.console.code_at(3, 0), code);
    EXPECT_EQ(machine.console.column(), 4);
  }
}

TEST(Font, NoTwoCodesShareAShapeButTheBlanks) {
  std::map<pc::Glyph, std::vector<int>> codes_of;
  for (int code = 0; code < 256; ++code) codes_of[pc::glyph_for(static_cast<std::uint8_t>(code))].push_back(code);
  for (const auto& [glyph, codes] : codes_of) {
    SCOPED_TRACE(codes.front());
    if (glyph == pc::Glyph{}) EXPECT_EQ(codes, (std::vector<int>{0x00, 0x20, 0xFF}));  // NUL, space, no-break space
    else EXPECT_EQ(codes.size(), 1u);
  }
  // Every shape below the space and above the tilde lights something, each its own.
  EXPECT_EQ(codes_of.size(), 256u - 2);
}

TEST_F(ConsoleTest, TabAtAPauseMovesTheReportToTheNextMultipleOfEight) {
  struct Case {
    const char* before;  // written ahead of the pause
    int report_column;   // where the time report then starts
  };
  const Case cases[] = {{"$", 8}, {"a$", 8}, {"abcdefg$", 8}, {"abcdefgh$", 16}, {"0123456789abc$", 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    pc::SET_VIDEO_MODE(machine, pc::Machine::GRAPHICS_MODE);
    type("xxxxxxxxxxxxxxxx\r$");  // the tab's spaces overwrite what stood there
    type(c.before);
    screen.output.clear();
    const std::uint64_t characters = machine.clock.tally(pc::MachineTally::Characters);
    echo(pc::Console::TAB);
    type("10:00:15.76$");
    EXPECT_EQ(screen.output, "\t10:00:15.76");
    EXPECT_TRUE(shows(c.report_column, 0, '1'));
    const int before = static_cast<int>(std::string_view(c.before).size()) - 1;
    for (int column = before; column < c.report_column; ++column) EXPECT_TRUE(shows(column, 0, ' ')) << column;
    // Each space the tab wrote is a character written.
    EXPECT_EQ(machine.clock.tally(pc::MachineTally::Characters) - characters,
              static_cast<std::uint64_t>(c.report_column - before + 11));
  }
}

TEST_F(ConsoleTest, TabFromTheLastStopWrapsToTheNextRowAndMayScroll) {
  type((std::string(75, 'w') + "\t$").c_str());
  EXPECT_EQ(machine.console.row(), 1);
  EXPECT_EQ(machine.console.column(), 0);
  EXPECT_TRUE(shows(79, 0, ' '));
  for (int row = 1; row < 24; ++row) type("\r\n$");
  type((std::string(72, 'w') + "\t$").c_str());
  EXPECT_EQ(machine.console.row(), 24);  // scrolled
  EXPECT_TRUE(shows(0, 23, 'w'));
  EXPECT_TRUE(shows(72, 23, ' '));
}

TEST_F(ConsoleTest, TheBellBeepsAtNoCostBeyondACharacterAndDrawsNothing) {
  BeepCounter beeps;
  machine.attach(beeps);
  type("ab$");
  const std::uint64_t before = machine.clock.cycles();
  echo(pc::Console::BELL);
  EXPECT_EQ(beeps.at_cycles, std::vector<std::uint64_t>{machine.clock.cycles()});
  EXPECT_EQ(machine.clock.cycles() - before, pc::cost::CHAR_OUTPUT.cycles);
  EXPECT_EQ(machine.console.column(), 2);
  EXPECT_TRUE(shows(2, 0, ' '));
  EXPECT_EQ(screen.output, "ab\a");
}

TEST(Keyboard, AKeyWithoutACharacterIsReadAsZeroThenItsScanCodeAndTakesOneSlot) {
  struct Case {
    std::vector<std::uint16_t> typed;  // a character, or 100h + a scan code
    std::string read;                  // the codes the program reads, until the buffer is empty
    int beeps;
  };
  const std::string up_then_a{'\0', '\x48', 'a'};
  std::string full;  // fifteen arrows: thirty codes
  for (int i = 0; i < 15; ++i) full += std::string{'\0', '\x4b'};
  const Case cases[] = {
      {{0x148, 'a'}, up_then_a, 0},
      {std::vector<std::uint16_t>(16, 0x14b), full, 1},  // the sixteenth arrow finds the buffer full
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read.size());
    int beeps = 0;
    pc::Keyboard keyboard([&] { ++beeps; });
    for (std::uint16_t key : c.typed) {
      if (key > 0xff) keyboard.press_extended(static_cast<std::uint8_t>(key));
      else keyboard.press(static_cast<std::uint8_t>(key));
    }
    std::string read;
    while (!keyboard.empty()) read.push_back(static_cast<char>(keyboard.take()));
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(beeps, c.beeps);
  }
}

}  // namespace
}  // namespace sorttest::testing
