// The clock's alarms: each slot rings once at its cycle, beside the others; work asks whether
// one falls within it.
#include <gtest/gtest.h>

#include <vector>

#include "machine/clock.h"
#include "machine/cost_model.h"

namespace pc {
namespace {

constexpr Cost STEP{MachineTally::Other, 100};

TEST(ClockAlarms, SlotsRingIndependentlyAndMayRearm) {
  Clock clock;
  std::vector<std::pair<char, std::uint64_t>> rang;
  // The screen's alarm re-arms itself every 250 cycles; the recording's rings once at 420.
  std::function<void()> pace = [&] {
    rang.emplace_back('s', clock.cycles());
    clock.set_alarm(AlarmSlot::Screen, clock.cycles() + 250, pace);
  };
  clock.set_alarm(AlarmSlot::Screen, 250, pace);
  clock.set_alarm(AlarmSlot::Recording, 420, [&] { rang.emplace_back('r', clock.cycles()); });
  for (int i = 0; i < 10; ++i) clock.charge(STEP);
  const std::vector<std::pair<char, std::uint64_t>> expected{{'s', 300}, {'r', 500}, {'s', 600}, {'s', 900}};
  EXPECT_EQ(rang, expected);
}

TEST(ClockAlarms, ClearingOneSlotLeavesTheOther) {
  Clock clock;
  int screen = 0, recording = 0;
  clock.set_alarm(AlarmSlot::Screen, 150, [&] { ++screen; });
  clock.set_alarm(AlarmSlot::Recording, 150, [&] { ++recording; });
  clock.clear_alarm(AlarmSlot::Screen);
  clock.charge(STEP, 2);
  clock.pass(std::chrono::seconds(1));
  EXPECT_EQ(screen, 0);
  EXPECT_EQ(recording, 1);
  EXPECT_EQ(clock.tally(MachineTally::Other), 2u);
}

// Work that finds no alarm within it may be charged at its end without the alarm test: the
// answer is yes from the first cycle that reaches the earliest alarm, of either slot.
TEST(ClockAlarms, AlarmWithinAnswersForTheEarliestAlarmOfAnySlot) {
  Clock clock;
  int rang = 0;
  EXPECT_FALSE(clock.alarm_within(Clock::NEVER - 1));
  clock.set_alarm(AlarmSlot::Recording, 700, [&] { ++rang; });
  clock.set_alarm(AlarmSlot::Screen, 500, [&] { ++rang; });
  clock.charge_quietly(STEP, 3);
  EXPECT_EQ(clock.cycles(), 300u);
  EXPECT_EQ(clock.tally(MachineTally::Other), 3u);
  EXPECT_FALSE(clock.alarm_within(199));
  EXPECT_TRUE(clock.alarm_within(200));
  clock.clear_alarm(AlarmSlot::Screen);
  EXPECT_FALSE(clock.alarm_within(399));
  EXPECT_TRUE(clock.alarm_within(400));
  EXPECT_EQ(rang, 0);
}

}  // namespace
}  // namespace pc
