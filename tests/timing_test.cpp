// The time lines and the difference of two readings.
#include <gtest/gtest.h>

#include "program/timing.h"
#include "program/cost_model.h"
#include "support/fixtures.h"

namespace sorttest::testing {
namespace {

struct PrintCase {
  TimeStamp time;
  const char* line;
};

TEST(Timing, PrintTimeBlanksOnlyTheHoursTensDigitWhenZero) {
  const PrintCase cases[] = {
      {{9, 5, 3, 7}, "  9:05:03.07\r\n"},
      {{13, 45, 0, 0}, " 13:45:00.00\r\n"},
      {{0, 0, 7, 48}, "  0:00:07.48\r\n"},
      {{0, 0, 0, 0}, "  0:00:00.00\r\n"},
      {{23, 59, 59, 99}, " 23:59:59.99\r\n"},
      {{10, 0, 0, 0}, " 10:00:00.00\r\n"},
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
      {{10, 4, 59, 85}, {10, 5, 7, 33}, {0, 0, 7, 48}},
      {{23, 59, 59, 90}, {0, 0, 0, 15}, {0, 0, 0, 25}},
      {{9, 15, 20, 10}, {9, 17, 45, 60}, {0, 2, 25, 50}},
      {{12, 0, 0, 0}, {12, 0, 0, 0}, {0, 0, 0, 0}},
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
  machine.clock.charge(pc::cost::PIXEL_WRITE, pc::Clock::HZ / 88);  // about one second of pixels
  GET_TIME(w, SORT_END);
  EXPECT_EQ(w.TimeTable[SORT_END], (TimeStamp{10, 5, 0, 85}));
}

}  // namespace
}  // namespace sorttest::testing
