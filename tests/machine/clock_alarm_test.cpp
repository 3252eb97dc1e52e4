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
  const Clock::Alarm screen_alarm = clock.take_alarm(), recording_alarm = clock.take_alarm();
  std::vector<std::pair<char, std::uint64_t>> rang;
  // The screen's alarm re-arms itself every 250 cycles; the recording's rings once at 420.
  std::function<void()> pace = [&] {
    rang.emplace_back('s', clock.cycles());
    clock.set_alarm(screen_alarm, clock.cycles() + 250, pace);
  };
  clock.set_alarm(screen_alarm, 250, pace);
  clock.set_alarm(recording_alarm, 420, [&] { rang.emplace_back('r', clock.cycles()); });
  for (int i = 0; i < 10; ++i) clock.charge(STEP);
  const std::vector<std::pair<char, std::uint64_t>> expected{{'s', 300}, {'r', 500}, {'s', 600}, {'s', 900}};
  EXPECT_EQ(rang, expected);
}

TEST(ClockAlarms, ClearingOneSlotLeavesTheOther) {
  Clock clock;
  const Clock::Alarm screen_alarm = clock.take_alarm(), recording_alarm = clock.take_alarm();
  int screen = 0, recording = 0;
  clock.set_alarm(screen_alarm, 150, [&] { ++screen; });
  clock.set_alarm(recording_alarm, 150, [&] { ++recording; });
  clock.clear_alarm(screen_alarm);
  clock.charge(STEP, 2);
  clock.pass(std::chrono::seconds(1));
  EXPECT_EQ(screen, 0);
  EXPECT_EQ(recording, 1);
  EXPECT_EQ(clock.tally(MachineTally::Other), 2u);
}

// Work that finds no alarm within it may be charged at its end without the alarm test: the
// answer is yes from the first cycle that reaches the earliest alarm, of either slot.
// An alarm given back rings no more, and its handle serves the next instrument that takes one.
TEST(ClockAlarms, AnAlarmGivenBackRingsNoMoreAndIsTakenAgain) {
  Clock clock;
  const Clock::Alarm first = clock.take_alarm(), second = clock.take_alarm();
  EXPECT_NE(first, second);
  int rang = 0;
  clock.set_alarm(first, 100, [&] { ++rang; });
  clock.release_alarm(first);
  EXPECT_FALSE(clock.alarm_within(Clock::NEVER - 1));
  EXPECT_EQ(clock.take_alarm(), first);
  clock.charge(STEP, 2);
  EXPECT_EQ(rang, 0);
}

TEST(ClockAlarms, AlarmWithinAnswersForTheEarliestAlarmOfAnySlot) {
  Clock clock;
  const Clock::Alarm screen_alarm = clock.take_alarm(), recording_alarm = clock.take_alarm();
  int rang = 0;
  EXPECT_FALSE(clock.alarm_within(Clock::NEVER - 1));
  clock.set_alarm(recording_alarm, 700, [&] { ++rang; });
  clock.set_alarm(screen_alarm, 500, [&] { ++rang; });
  clock.charge_quietly(STEP, 3);
  EXPECT_EQ(clock.cycles(), 300u);
  EXPECT_EQ(clock.tally(MachineTally::Other), 3u);
  EXPECT_FALSE(clock.alarm_within(199));
  EXPECT_TRUE(clock.alarm_within(200));
  clock.clear_alarm(screen_alarm);
  EXPECT_FALSE(clock.alarm_within(399));
  EXPECT_TRUE(clock.alarm_within(400));
  EXPECT_EQ(rang, 0);
}

}  // namespace
}  // namespace pc
