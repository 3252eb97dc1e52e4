// The console of the graphics mode: text into graphics memory at a cursor, as a teletype.
#include <gtest/gtest.h>

#include "machine/font.h"
#include "machine/services.h"
#include "support/fixtures.h"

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
      {"ab\b", "ab", 0, 1},               // the b stays until written over
      {"ab\b\b\bZ", "Zb", 0, 1},          // at the left edge it stays there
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

}  // namespace
}  // namespace sorttest::testing
