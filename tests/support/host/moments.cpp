/*
 * Runs a program on a pc::Machine with its key waits answered, either step by step up to a chosen
 * moment, where a callback looks at the machine, or in one go with an observer that was attached
 * before the start.
 */
#include "support/host/moments.h"

#include <gtest/gtest.h>

#include <utility>

#include "host/run/program_run.h"
#include "program/cost_model.h"
#include "program/driver.h"
#include "support/host/fixtures.h"

namespace sorttest::testing {

void stop_at(const ProgramDescription& program, const pc::Moment& moment,
             const std::function<void(const pc::Machine&)>& look) {
  QuietScreen screen;
  pc::ProgramRun run(screen);
  pc::Machine& machine = run.machine();
  run.start([&](pc::Machine& on) { return run_on(on, program); });
  const bool by_redraw = moment.kind == pc::Moment::Kind::Redraw;
  for (;;) {
    const pc::Until until = by_redraw ? pc::Until{.drawing_end = true} : pc::Until{.cycle = moment.value};
    const pc::ProgramRun::Stop stop = run.advance(until);
    if (stop == pc::ProgramRun::Stop::End) {
      ADD_FAILURE() << "the run ended before the moment";
      return;
    }
    const bool there =
        by_redraw ? machine.clock.tally(pc::Tally::Redraws) == moment.value : stop == pc::ProgramRun::Stop::Frame;
    // Tested before the wait below is answered: for redraw 0 the run stops at the first wait for a
    // key with the tally still 0, and `look` must see it before Enter is given.
    if (there) break;
    if (stop == pc::ProgramRun::Stop::KeyWait) screen.wait_for_key(machine);
  }
  look(machine);
}

RecordedRun::RecordedRun(const ProgramDescription& program, std::vector<const char*> timed)
    : history(std::move(timed)) {
  machine.attach(history);
  // The history is also handed to the run as a bar watcher, besides being attached to the machine.
  BarWatcher* watchers[] = {&history};
  run_on(machine, program, watchers);
}

std::vector<pc::PhaseStats> phases_of(const ProgramDescription& program) {
  QuietScreen screen;
  pc::Machine machine(screen);
  pc::PhaseStatistics statistics;
  machine.attach(statistics);
  run_on(machine, program);
  return statistics.phases();
}

}  // namespace sorttest::testing
