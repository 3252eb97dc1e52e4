#include "host/run/run_marks.h"

#include <algorithm>

namespace pc {

void RunMarks::key_wait(const Machine& machine) {
  pauses_.push_back({latest_.point, machine.clock.cycles(), 0, 0, latest_.cycles});
}

void RunMarks::key_taken(const Machine& machine) {
  pauses_.back().ended = machine.clock.cycles();
  pauses_.back().key = machine.keyboard.next();
}

std::vector<RunMarks::Phase> RunMarks::phases() const {
  std::vector<Phase> phases;
  if (points_ == 0) return phases;
  const auto phase = [&](const char* name, Mark first, std::size_t next_pause) {
    const Mark last = next_pause < pauses_.size() ? at_pause(next_pause) : latest_;
    phases.push_back({name, first.point, last.point, first.cycles, last.cycles});
  };
  phase("generation", {0, first_cycles_}, 0);
  if (pauses_.empty()) return phases;
  phase("drawing", at_pause(0), 1);
  for (std::size_t r = 0; r < readings_.size(); r += 2) {
    const char* name = r / 2 < timed_.size() ? timed_[r / 2] : "timed";
    const Mark last = r + 1 < readings_.size() ? readings_[r + 1] : latest_;
    phases.push_back({name, readings_[r].point, last.point, readings_[r].cycles, last.cycles});
  }
  return phases;
}

Timeline RunMarks::timeline(std::uint64_t shown, std::uint64_t end) const {
  Timeline line{shown, end, {}, {}};
  // A wait not yet answered goes on to now.
  for (const Pause& pause : pauses_) line.waits.push_back({{}, pause.began, pause.ended != 0 ? pause.ended : end});
  // In time, a phase that ends at a wait's picture works on until the wait begins, and one that
  // begins there, when its key is taken: the wait stands between them.
  for (const Phase& phase : phases()) {
    Timeline::Stretch stretch{phase.name, phase.first_cycles, phase.last_cycles};
    for (std::size_t p = 0; p < pauses_.size(); ++p) {
      if (pauses_[p].point == phase.last) stretch.to = line.waits[p].from;
      if (pauses_[p].point == phase.first) stretch.from = line.waits[p].to;
    }
    stretch.to = std::max(stretch.from, stretch.to);
    line.phases.push_back(stretch);
  }
  return line;
}

}  // namespace pc
