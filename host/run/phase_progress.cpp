/*
 * Tells how far a run is through its current phase. The constructor turns the cycles of a
 * reference run's waits into work per phase. at() finds the phase in a run's recorded pauses, and
 * in_phase() measures it against that work.
 */
#include "host/run/phase_progress.h"

#include <algorithm>

namespace pc {

PhaseProgress::PhaseProgress(std::span<const std::uint64_t> pause_cycles) {
  std::uint64_t began = 0;
  for (const std::uint64_t pause : pause_cycles) {
    // Pauses at 300 and 1000 give phases of 300 and 700 cycles; they must ascend, as the
    // subtraction is unsigned.
    work_.push_back(pause - began);
    began = pause;
  }
}

PhaseProgress::Where PhaseProgress::at(const RunMarks& run, std::uint64_t cycle) const {
  Where where;
  std::uint64_t began = 0;
  for (const RunMarks::Pause& pause : run.pauses()) {
    if (cycle < pause.began) break;
    // A pause waiting, or the moment it came: its phase is done.
    if (pause.ended == 0 || cycle < pause.ended || cycle == pause.began) {
      where.waiting = true;
      break;
    }
    began = pause.ended;
    ++where.pauses;
  }
  return in_phase(where.pauses, where.waiting, cycle - began);
}

PhaseProgress::Where PhaseProgress::in_phase(int pauses, bool waiting, std::uint64_t worked) const {
  Where where;
  where.pauses = pauses;
  where.waiting = waiting;
  const auto phase = static_cast<std::size_t>(pauses);
  if (phase >= work_.size()) return where;
  const std::uint64_t work = work_[phase];
  // Capped at the phase's work, so that `left` cannot wrap below zero.
  const std::uint64_t done = waiting ? work : std::min(work, worked);
  // Rounded down, so that 100% is the phase's end and nothing before it.
  where.percent = work == 0 ? 100 : static_cast<int>(done * 100 / work);
  where.done = work == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(work);
  where.left = work - done;
  return where;
}

std::vector<const char*> timed_phase_names(const sorttest::ProgramDescription& program) {
  return program.build != nullptr ? std::vector<const char*>{"build", "sort"} : std::vector<const char*>{"sort"};
}

}  // namespace pc
