#pragma once
#include <functional>
#include <vector>

#include "host/run/headless.h"
#include "host/run/history.h"
#include "host/run/moment.h"
#include "machine/machine.h"
#include "program/catalogue.h"
#include "program/stats.h"

namespace sorttest::testing {

// Runs `program` and stops it at `moment` by a probe of its own: at the end of the N-th redraw,
// found by single steps, or at the frame due at the moment's cycle; every wait is answered with
// Enter. `look` sees the machine there. Redraw 0 is the first wait for a key: the Enter that
// ends it is echoed as a carriage return, which draws nothing, and the drawing begins.
void stop_at(const ProgramDescription& program, const pc::Moment& moment,
             const std::function<void(const pc::Machine&)>& look);

// A whole headless run's history, every wait answered with Enter; `timed` names the program's
// timed phases.
struct RecordedRun {
  explicit RecordedRun(const ProgramDescription& program, std::vector<const char*> timed = {"sort"});
  pc::EnterScreen screen;
  pc::Machine machine{screen};
  pc::History history;
};

// The timed phases of a headless run of the program, with their redraw numbers.
std::vector<pc::PhaseStats> phases_of(const ProgramDescription& program);

}  // namespace sorttest::testing
