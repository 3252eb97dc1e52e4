// Bars in graphics memory: heights, the pixels of a column, redraws over whatever the column
// held, and the full drawing.
#include <gtest/gtest.h>

#include "machine/services.h"
#include "program/bar_display.h"
#include "support/fixtures.h"

namespace sorttest::testing {
namespace {

// The rows of `column` that are lit, as the first lit row (200 when none), checking that they
// form one run down to the bottom.
int top_of_column(const pc::Machine& machine, int column) {
  int top = 200;
  for (int y = 199; y >= 0 && machine.video.lit(column, y); --y) top = y;
  for (int y = 0; y < top; ++y) EXPECT_FALSE(machine.video.lit(column, y)) << "column " << column << " row " << y;
  return top;
}

struct HeightCase {
  const char* key;
  int height;
  int top_row;  // first lit row
};

TEST(BarDisplay, HeightsAndRowsOfKnownKeys) {
  const HeightCase cases[] = {
      {"AA", 0, 199}, {"AB", 0, 199},  {"AC", 0, 199}, {"AD", 0, 199}, {"AE", 1, 198}, {"AY", 7, 192},
      {"BA", 7, 192}, {"MA", 95, 104}, {"YA", 191, 8}, {"YW", 198, 1}, {"YX", 199, 1}, {"YY", 199, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Testbed testbed;
    testbed.set_keys({c.key}, 300);
    const Record& record = testbed.w.records[300];
    EXPECT_EQ(bar_height(key_value(record)), c.height);
    PLOT_BAR(testbed.w, 300);
    EXPECT_EQ(top_of_column(testbed.machine, 300), c.top_row);
  }
}

TEST(BarDisplay, EveryBarWritesTwoHundredPixelsAndTheTallestTwoHundredAndOne) {
  for (const char* key : {"AA", "MC", "YW", "YX"}) {
    Testbed testbed;
    testbed.set_keys({key}, 10);
    const auto before = testbed.machine.clock.tally(pc::Tally::PixelWrites);
    PLOT_BAR(testbed.w, 10);
    EXPECT_EQ(testbed.machine.clock.tally(pc::Tally::PixelWrites) - before, key[1] == 'X' ? 201u : 200u) << key;
  }
}

TEST(BarDisplay, AShorterBarLeavesNothingAboveItAndNeighboursStay) {
  Testbed testbed;
  testbed.set_keys({"YY", "YY", "YY"}, 20);
  for (std::uint16_t s = 20; s <= 22; ++s) PLOT_BAR(testbed.w, s);
  testbed.set_keys({"BA"}, 21);
  PLOT_BAR(testbed.w, 21);
  EXPECT_EQ(top_of_column(testbed.machine, 21), 192);
  EXPECT_EQ(top_of_column(testbed.machine, 20), 1);
  EXPECT_EQ(top_of_column(testbed.machine, 22), 1);
}

TEST(BarDisplay, VerticalLineTakesRowsInEitherOrderAndKeepsOtherPixels) {
  Testbed testbed;
  auto& video = testbed.machine.video;
  video[pc::VideoMemory::offset_of(8, 50)] = 0xFF;
  VERTICAL_LINE(testbed.w, 9, 60, 40, 1);
  VERTICAL_LINE(testbed.w, 9, 50, 50, 0);
  for (int y = 0; y < 200; ++y) EXPECT_EQ(video.lit(9, y), y >= 40 && y <= 60 && y != 50) << y;
  for (int x : {8, 10, 11, 15}) EXPECT_EQ(video.lit(x, 50), true);
  EXPECT_EQ(PIXEL_ADDRESS(9, 51).offset, 8192 + 25 * 80 + 1);
  EXPECT_EQ(PIXEL_ADDRESS(9, 51).segment, 0xB800);
}

TEST(BarDisplay, DrawAllBarsPlotsSlots639DownTo2AndErasesTheTitleThere) {
  Testbed testbed;
  pc::PRINT_STRING(testbed.machine, " Sorting$");
  const auto title = testbed.machine.video.bytes();
  DRAW_ALL_BARS(testbed.w);
  ASSERT_EQ(testbed.plots.slots.size(), 638u);
  EXPECT_EQ(testbed.plots.slots.front(), 639);
  EXPECT_EQ(testbed.plots.slots.back(), 2);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(testbed.machine.video.lit(x, y), pc::lit_in(title, x, y));
  for (int x = 2; x < 64; ++x) top_of_column(testbed.machine, x);  // one run per column, no text left
  for (int y = 0; y < 200; ++y) EXPECT_FALSE(testbed.machine.video.lit(1, 8 + y % 192));
}

// What comes between two rounds of redraws of the same columns.
struct Interlude {
  const char* name;
  void (*act)(Testbed&);
};

const Interlude INTERLUDES[] = {
    {"nothing", [](Testbed&) {}},
    {"text over the bars", [](Testbed& b) { pc::PRINT_STRING(b.machine, " Sorting test$"); }},
    {"text scrolled up over the bars",
     [](Testbed& b) {
       for (int line = 0; line < 30; ++line) pc::PRINT_STRING(b.machine, " finis.\r\n$");
     }},
    {"a mode set", [](Testbed& b) { pc::SET_VIDEO_MODE(b.machine, pc::Machine::GRAPHICS_MODE); }},
    {"a byte written", [](Testbed& b) { b.machine.video[pc::VideoMemory::offset_of(16, 120)] = 0xA5; }},
    {"a line drawn", [](Testbed& b) { VERTICAL_LINE(b.w, 20, 0, 199, 1); }},
};

// Each redraw leaves its column holding its bar and nothing else, every other pixel as it was,
// and costs the same whatever the column held: its setup, and each of its 200 pixels (201 for a
// bar reaching row 0).
TEST(BarDisplay, EachRedrawLeavesItsBarAloneInItsColumnWhateverCameBefore) {
  constexpr std::uint16_t COLUMNS = 32;
  for (const Interlude& interlude : INTERLUDES) {
    SCOPED_TRACE(interlude.name);
    Testbed testbed;
    for (unsigned round = 0; round < 3; ++round) {
      for (std::uint16_t slot = 0; slot < COLUMNS; ++slot) {
        // Tallest, shortest and scattered keys, a different one in each round.
        const unsigned value = slot == round ? 624 : slot == round + 4 ? 0 : (slot * 151u + round * 337u) % 625u;
        testbed.w.records[slot] = make_record(key_of_value(value), slot);
        pc::VideoMemory::Bytes expected = testbed.machine.video.bytes();
        put_bar(expected, slot, testbed.w.records[slot]);
        const std::uint64_t cycles = testbed.machine.clock.cycles();
        const std::uint64_t pixels = testbed.machine.clock.tally(pc::Tally::PixelWrites);
        PLOT_BAR(testbed.w, slot);
        ASSERT_EQ(testbed.machine.video.bytes(), expected) << "round " << round << ", slot " << slot;
        const std::uint64_t written = bar_height(static_cast<std::uint16_t>(value)) == 199 ? 201 : 200;
        EXPECT_EQ(testbed.machine.clock.tally(pc::Tally::PixelWrites) - pixels, written);
        EXPECT_EQ(testbed.machine.clock.cycles() - cycles,
                  pc::cost::BAR_REDRAW.cycles + pc::cost::PIXEL_WRITE.cycles * written);
      }
      interlude.act(testbed);
    }
  }
}

}  // namespace
}  // namespace sorttest::testing
