// The time lines and the difference of two readings.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "program/cost_model.h"
#include "program/timing.h"
#include "support/program/fixtures.h"

namespace sorttest::testing {
namespace {

struct PrintCase {
  TimeStamp time;
  const char* line;
};

TEST(Timing, PrintTimeBlanksOnlyTheHoursTensDigitWhenZero) {
  const PrintCase cases[] = {
      {{9, 5, 3, 7}, "  9:05:03.07\r\n"}, {{13, 45, 0, 0}, " 13:45:00.00\r\n"},   {{0, 0, 7, 48}, "  0:00:07.48\r\n"},
      {{0, 0, 0, 0}, "  0:00:00.00\r\n"}, {{23, 59, 59, 99}, " 23:59:59.99\r\n"}, {{10, 0, 0, 0}, " 10:00:00.00\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Testbed testbed;
    testbed.screen.output.clear();
    testbed.w.TimeTable[SORT_START] = c.time;
    PRINT_TIME(testbed.w, SORT_START);
    EXPECT_EQ(testbed.screen.output, c.line);
  }
}

struct DifferenceCase {
  TimeStamp start, end, result;
};

TEST(Timing, ElapsedTimeBorrowsFieldByFieldModuloADay) {
  const DifferenceCase cases[] = {
      {{10, 4, 59, 85}, {10, 5, 7, 33}, {0, 0, 7, 48}},    {{23, 59, 59, 90}, {0, 0, 0, 15}, {0, 0, 0, 25}},
      {{9, 15, 20, 10}, {9, 17, 45, 60}, {0, 2, 25, 50}},  {{12, 0, 0, 0}, {12, 0, 0, 0}, {0, 0, 0, 0}},
      {{12, 0, 0, 0}, {11, 59, 59, 99}, {23, 59, 59, 99}},
  };
  for (const auto& c : cases) {
    Testbed testbed;
    testbed.w.TimeTable[BUILD_START] = c.start;
    testbed.w.TimeTable[BUILD_END] = c.end;
    ELAPSED_TIME(testbed.w, BUILD_START);
    EXPECT_EQ(testbed.w.TimeTable[RESULT_SLOT], c.result);
  }
}

TEST(Timing, GetTimeReadsTheEmulatedClockTruncatedToHundredths) {
  QuietScreen screen;
  pc::Machine machine(screen);
  WorkArea w(machine, "$");
  machine.clock.start_at(((10ULL * 3600 + 4 * 60 + 59) * 100 + 85) * 10'000 + 9'000);
  GET_TIME(w, SORT_START);
  // The reading itself costs a little time, far less than a hundredth.
  EXPECT_EQ(w.TimeTable[SORT_START], (TimeStamp{10, 4, 59, 85}));
  // About one second of pixels.
  machine.clock.charge(pc::cost::PIXEL_WRITE, pc::Clock::HZ / pc::cost::PIXEL_WRITE.cycles);
  GET_TIME(w, SORT_END);
  EXPECT_EQ(w.TimeTable[SORT_END], (TimeStamp{10, 5, 0, 85}));
}

struct TickCase {
  std::uint32_t ticks;
  pc::TimeOfDay time;
};

TEST(Timing, TheTimeOfDayFromTheTickCountAsThePCsSystemComputedIt) {
  // A tick is 65536 / 1193180 s, about 5.49 hundredths: the hundredths step by 5 or 6.
  const TickCase cases[] = {
      {0, {0, 0, 0, 0}},     {1, {0, 0, 0, 5}},         {2, {0, 0, 0, 10}},      {3, {0, 0, 0, 16}},
      {18, {0, 0, 0, 98}},   {19, {0, 0, 1, 4}},        {1092, {0, 0, 59, 97}},  {65543, {0, 59, 59, 98}},
      {65544, {1, 0, 0, 3}}, {655433, {9, 59, 59, 98}}, {655434, {10, 0, 0, 3}}, {0x1800AF, {23, 59, 59, 94}},
  };
  for (const TickCase& c : cases) {
    SCOPED_TRACE(c.ticks);
    EXPECT_EQ(pc::time_of_day_from_ticks(c.ticks), c.time);
  }
}

TEST(Timing, TheTickClockReadsTheLastTickAtOrBeforeTheEmulatedTime) {
  constexpr std::uint64_t TEN_O_CLOCK = 36'000ULL * 1'000'000;
  struct Case {
    std::uint64_t micros_after;  // emulated time since ten o'clock
    std::uint32_t ticks;         // the ticks since midnight by then
  };
  // Ten o'clock falls between ticks 655433 and 655434, which comes 0.0357 s later.
  const Case cases[] = {{0, 655433}, {35'000, 655433}, {36'000, 655434}, {90'000, 655434}, {91'000, 655435}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.micros_after);
    EXPECT_EQ(pc::ticks_of_day(TEN_O_CLOCK + c.micros_after), c.ticks);
    pc::Clock clock;
    clock.start_at(TEN_O_CLOCK);
    clock.set_source(pc::ClockSource::Ticks);
    clock.pass(std::chrono::microseconds(c.micros_after));
    EXPECT_EQ(clock.time_of_day(), pc::time_of_day_from_ticks(c.ticks));
  }
  // The last tick of the day turns the count back to 0 at midnight.
  EXPECT_EQ(pc::ticks_of_day(86'399'999'999), 0u);
  EXPECT_EQ(pc::ticks_of_day(86'399'990'000), 0x1800AFu);
}

}  // namespace
}  // namespace sorttest::testing
