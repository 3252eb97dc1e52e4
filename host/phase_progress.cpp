#include "host/phase_progress.h"

#include <algorithm>

namespace pc {

PhaseProgress::PhaseProgress(std::span<const std::uint64_t> pause_cycles) {
  std::uint64_t began = 0;
  for (const std::uint64_t pause : pause_cycles) {
    work_.push_back(pause - began);
    began = pause;
  }
}

PhaseProgress::Where PhaseProgress::at(const History& run, std::uint64_t cycle) const {
  Where where;
  std::uint64_t began = 0;
  for (const History::Pause& pause : run.pauses()) {
    if (cycle < pause.began) break;
    // A pause waiting, or the moment it came: its phase is done.
    if (pause.ended == 0 || cycle < pause.ended || cycle == pause.began) {
      where.waiting = true;
      break;
    }
    began = pause.ended;
    ++where.pauses;
  }
  const auto phase = static_cast<std::size_t>(where.pauses);
  if (phase >= work_.size()) return where;
  const std::uint64_t done = where.waiting ? work_[phase] : std::min(work_[phase], cycle - began);
  where.percent = work_[phase] == 0 ? 100 : static_cast<int>(done * 100 / work_[phase]);
  where.left = work_[phase] - done;
  return where;
}

std::vector<const char*> timed_phase_names(const sorttest::ProgramDescription& program) {
  return program.build != nullptr ? std::vector<const char*>{"build", "sort"} : std::vector<const char*>{"sort"};
}

}  // namespace pc
