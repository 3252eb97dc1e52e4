#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "host/run/run_marks.h"
#include "program/driver.h"

namespace pc {

// How far a run is through the phase under way, as a share of that phase's emulated work. A
// phase runs from the end of one pause (or the start) to the next pause; the runs are
// deterministic, so each phase's work is known from a run of the same program, started at the
// same time of day on the same input, whose pauses are answered at once (measure_run), as the
// watched screens' status line knows it; this tells it for any moment of a run's history.
class PhaseProgress {
 public:
  // Knowing no phase's work: tells where a run stands, without a percentage.
  PhaseProgress() = default;
  // Each phase's work in cycles, from the cycle of each wait for a key of a run of the same
  // program that never waited (measure_run's).
  explicit PhaseProgress(std::span<const std::uint64_t> pause_cycles);

  // Where a run stands at a moment: the pauses answered before it, whether one is waiting
  // then, and the percentage done, 0 to 100, of the phase under way (100 while the pause that
  // ends it waits; none once the last phase is over), with the phase's work left in cycles.
  struct Where {
    int pauses = 0;
    bool waiting = false;
    std::optional<int> percent;
    std::uint64_t left = 0;
    double done = -1;  // the share of the phase's work done, 0 to 1; -1 with no percentage
  };
  // Where the run that `run` records stands at `cycle`.
  Where at(const RunMarks& run, std::uint64_t cycle) const;
  // Where a run stands that has answered `pauses` pauses: waiting at the next, or `worked`
  // cycles into the phase's work (counted from the end of the last wait, as the clock runs on
  // while a run waits).
  Where in_phase(int pauses, bool waiting, std::uint64_t worked) const;

 private:
  std::vector<std::uint64_t> work_;  // the cycles between one pause and the next
};

// The names of the timed phases of `program`, as the history and the statistics give them.
std::vector<const char*> timed_phase_names(const sorttest::ProgramDescription& program);

}  // namespace pc
