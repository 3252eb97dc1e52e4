// --clock: the host's local time of day, or the emulated clock read tick by tick, in the
// printed times.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <regex>
#include <set>
#include <string>
#include <tuple>

#include "machine/clock.h"
#include "support/host/fixtures.h"

namespace sorttest::testing {
namespace {

// Hundredths of a second since midnight of a time line " HH:MM:SS.hh\r\n".
long hundredths_of(const std::string& line) {
  return ((std::stol(line.substr(1, 2)) * 60 + std::stol(line.substr(4, 2))) * 60 + std::stol(line.substr(7, 2))) *
             100 +
         std::stol(line.substr(10, 2));
}

// Hundredths of a second since midnight now, in a zone `offset` seconds east of UTC.
long host_hundredths(long offset) {
  const auto since_epoch =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  constexpr long DAY = 24L * 60 * 60 * 100;
  return ((static_cast<long>(since_epoch.count() / 10) + offset * 100) % DAY + DAY) % DAY;
}

TEST(Timing, HostClockPrintsTheHostsLocalTimeOfDay) {
  struct Case {
    const char* zone;  // TZ, in the POSIX form that needs no zone files
    long offset;       // seconds east of UTC
  };
  constexpr long DAY = 24L * 60 * 60 * 100;
  // How far `a` is after `b` on a clock face of one day, -half a day to +half a day.
  const auto after = [&](long a, long b) { return ((a - b) % DAY + DAY + DAY / 2) % DAY - DAY / 2; };
  for (const Case& c : {Case{"UTC0", 0}, Case{"<+0530>-5:30", 5 * 3600 + 1800}, Case{"<-03>3", -3 * 3600}}) {
    SCOPED_TRACE(c.zone);
    std::string out;
    const long before = host_hundredths(c.offset);
    ASSERT_EQ(run_command(std::string("TZ='") + c.zone + "' " + program_path("selsort") +
                              " --display=none --clock=host </dev/null",
                          out),
              0);
    const long done = host_hundredths(c.offset);
    // The time lines: the sort's end, its start, and the time between them.
    const std::size_t first = out.find("\r\r") + 2;
    ASSERT_LT(first + 3 * 14, out.size()) << out;
    const long end = hundredths_of(out.substr(first, 14)), start = hundredths_of(out.substr(first + 14, 14));
    const long elapsed = hundredths_of(out.substr(first + 28, 14));
    // Read between the test's two readings of the host's clock; a hundredth either way for
    // the readings' truncation.
    EXPECT_GE(after(start, before), -1) << out;
    EXPECT_GE(after(end, start), 0) << out;
    EXPECT_GE(after(done, end), -1) << out;
    EXPECT_EQ(elapsed, after(end, start)) << out;
  }
}

TEST(Timing, WithTheTickClockEveryPrintedTimeIsATicksTime) {
  std::string out;
  ASSERT_EQ(run_program("heapsort", "--display=none --time=10:00:00.00 --clock=ticks", out), 0);
  // Every minute, second and hundredth that a tick of ten o'clock's hour can give.
  std::set<std::tuple<int, int, int>> tick_times;
  for (std::uint32_t ticks = 655433; ticks < 655433 + 65544; ++ticks) {
    const pc::TimeOfDay t = pc::time_of_day_from_ticks(ticks);
    if (t.hours == 10) tick_times.insert({t.minutes, t.seconds, t.hundredths});
  }
  const std::regex time_line(R"( 10:(\d\d):(\d\d)\.(\d\d)\r\n)");
  int readings = 0;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), time_line); it != std::sregex_iterator();
       ++it, ++readings) {
    const auto& m = *it;
    EXPECT_TRUE(tick_times.contains({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])})) << m.str();
  }
  EXPECT_EQ(readings, 4);  // the build's start and end, the sort's end and start
}

}  // namespace
}  // namespace sorttest::testing
