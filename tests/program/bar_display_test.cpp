// Bars in graphics memory: heights, the pixels of a column, redraws over whatever the column
// held, and the full drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "machine/services.h"
#include "program/bar_display.h"
#include "support/program/fixtures.h"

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

// What the screen and the records hold before a full drawing.
struct FullDrawingCase {
  const char* name;
  void (*prepare)(Testbed&);
  std::uint64_t alarm_after;  // cycles from the start of the drawing, or NEVER
};

const FullDrawingCase FULL_DRAWINGS[] = {
    {"the title over generated keys", [](Testbed& b) { pc::PRINT_STRING(b.machine, " Sorting test$"); },
     pc::Clock::NEVER},
    {"every pixel lit, tallest and shortest keys",
     [](Testbed& b) {
       std::uint8_t* memory = b.machine.video.data();  // every column touched
       std::fill(memory, memory + pc::VideoMemory::SIZE, std::uint8_t{0xFF});
       fill_keys(b, [](std::uint16_t slot) { return std::string(slot % 3 == 0 ? "YY" : slot % 3 == 1 ? "AA" : "MC"); });
     },
     pc::Clock::NEVER},
    {"bars drawn before, then other keys",
     [](Testbed& b) {
       DRAW_ALL_BARS(b.w);
       fill_keys(b, [](std::uint16_t slot) { return key_of_value(slot * 7u % 625u); });
     },
     pc::Clock::NEVER},
    {"an alarm due half way", [](Testbed&) {}, 6'000'000},
};

// Drawn with no one hearing of each bar, the full drawing leaves the memory, the columns'
// state, the clock and its counters as plotting bar by bar does, and rings an alarm due
// within it where bar by bar rings it.
TEST(BarDisplay, DrawAllBarsUnheardLeavesWhatBarByBarLeaves) {
  for (const FullDrawingCase& c : FULL_DRAWINGS) {
    SCOPED_TRACE(c.name);
    Testbed by_bars, unheard;
    unheard.w.bar_watchers.clear();
    std::vector<std::uint64_t> rang;
    for (Testbed* b : {&by_bars, &unheard}) {
      c.prepare(*b);
      pc::Clock& clock = b->machine.clock;
      if (c.alarm_after != pc::Clock::NEVER)
        clock.set_alarm(clock.take_alarm(), clock.cycles() + c.alarm_after,
                        [&rang, &clock] { rang.push_back(clock.cycles()); });
      DRAW_ALL_BARS(b->w);
    }
    EXPECT_EQ(by_bars.plots.slots.size() % 638, 0u);
    EXPECT_EQ(unheard.machine.video.bytes(), by_bars.machine.video.bytes());
    EXPECT_EQ(unheard.w.bar_tops, by_bars.w.bar_tops);
    EXPECT_EQ(unheard.machine.clock.cycles(), by_bars.machine.clock.cycles());
    EXPECT_EQ(unheard.machine.clock.tallies(), by_bars.machine.clock.tallies());
    for (std::uint16_t column = 0; column < SCREEN_WIDTH; ++column)
      ASSERT_EQ(unheard.machine.video.touched(column), by_bars.machine.video.touched(column)) << column;
    EXPECT_FALSE(unheard.machine.drawing_under_way());
    if (c.alarm_after != pc::Clock::NEVER) {
      ASSERT_EQ(rang.size(), 2u);
      EXPECT_EQ(rang[0], rang[1]);
    }
  }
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
