// Work charged to the clock in batches rings every alarm exactly where charging it step by step
// does. With an alarm due at every cycle, each charge is made on its own and rings: that run
// shows the clock after every single charge, the definition. With alarms far apart, each must
// ring with the cycles and counters that the definition had after the first charge to reach
// the alarm's cycle. All ten programs, whole runs.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "program/catalogue.h"
#include "support/program/fixtures.h"

namespace sorttest::testing {
namespace {

struct ClockMoment {
  std::uint64_t cycles;
  pc::Tallies tallies;
  friend bool operator==(const ClockMoment&, const ClockMoment&) = default;
};
using Rings = std::vector<ClockMoment>;

// Intervals between an alarm's ring and its next cycle: shorter than one step; about a redraw,
// once as a whole number of key comparisons (60), so that an alarm falls exactly on the end of
// one; and long enough that whole scans and redraws pass between two rings.
constexpr std::array<std::uint64_t, 4> INTERVALS{97, 10'007, 60 * pc::cost::KEY_COMPARE.cycles, 999'983};

// Runs the program with the screen's alarm re-armed `interval` cycles after each ring, and logs
// the clock at each ring.
Rings rings_every(const ProgramDescription& program, std::uint64_t interval) {
  QuietScreen screen;
  pc::Machine machine(screen);
  Rings rings;
  const pc::Clock::Alarm alarm = machine.clock.take_alarm();
  std::function<void()> wake = [&] {
    rings.push_back({machine.clock.cycles(), machine.clock.tallies()});
    machine.clock.set_alarm(alarm, machine.clock.cycles() + interval, wake);
  };
  machine.clock.set_alarm(alarm, interval, wake);
  EXPECT_EQ(run_on(machine, program, {}), 0);
  return rings;
}

// The rings that alarms re-armed at each interval must give, read from the clock after every
// single charge: an alarm at cycle c rings after the first charge that reaches c.
std::array<Rings, INTERVALS.size()> rings_by_definition(const ProgramDescription& program) {
  QuietScreen screen;
  pc::Machine machine(screen);
  std::array<Rings, INTERVALS.size()> rings;
  std::array<std::uint64_t, INTERVALS.size()> due = INTERVALS;
  const pc::Clock::Alarm alarm = machine.clock.take_alarm();
  std::function<void()> after_each_charge = [&] {
    const pc::Clock& clock = machine.clock;
    for (std::size_t i = 0; i < INTERVALS.size(); ++i) {
      if (clock.cycles() < due[i]) continue;
      rings[i].push_back({clock.cycles(), clock.tallies()});
      due[i] = clock.cycles() + INTERVALS[i];
    }
    machine.clock.set_alarm(alarm, clock.cycles() + 1, after_each_charge);
  };
  machine.clock.set_alarm(alarm, 1, after_each_charge);
  EXPECT_EQ(run_on(machine, program, {}), 0);
  return rings;
}

class AlarmMoments : public ::testing::TestWithParam<const ProgramDescription*> {};

TEST_P(AlarmMoments, EachAlarmRingsWhereChargingStepByStepRingsIt) {
  const ProgramDescription& program = *GetParam();
  const auto expected = rings_by_definition(program);
  for (std::size_t i = 0; i < INTERVALS.size(); ++i) {
    SCOPED_TRACE("an alarm every " + std::to_string(INTERVALS[i]) + " cycles");
    const Rings rings = rings_every(program, INTERVALS[i]);
    ASSERT_GT(rings.size(), 10u);
    ASSERT_EQ(rings.size(), expected[i].size());
    for (std::size_t ring = 0; ring < rings.size(); ++ring)
      ASSERT_EQ(rings[ring], expected[i][ring]) << "ring " << ring << " at cycle " << rings[ring].cycles;
  }
}

INSTANTIATE_TEST_SUITE_P(All, AlarmMoments, ::testing::ValuesIn(ALL_PROGRAMS),
                         [](const auto& param_info) { return std::string(param_info.param->name); });

}  // namespace
}  // namespace sorttest::testing
