#include "support/program/comparisons.h"

#include <gtest/gtest.h>

#include "support/program/fixtures.h"

namespace sorttest::testing {

Watched watch(const ProgramDescription& program) {
  QuietScreen screen;
  pc::Machine machine(screen);
  pc::PhaseStatistics statistics;
  machine.attach(statistics);
  Comparisons comparisons(machine);
  machine.attach(comparisons);
  BarWatcher* bars[] = {&comparisons};
  CompareWatcher* compares[] = {&comparisons};
  EXPECT_EQ(run_on(machine, program, bars, {}, compares), 0);
  return {statistics.phases(), comparisons.seen, comparisons.at_readings, comparisons.unlike_their_bars};
}

}  // namespace sorttest::testing
