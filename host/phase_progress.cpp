#include "host/phase_progress.h"

#include <algorithm>

#include "host/program_run.h"
#include "host/screens/headless.h"

namespace pc {

PhaseProgress::PhaseProgress(const History& finished) {
  std::uint64_t began = 0;
  for (const History::Pause& pause : finished.pauses()) {
    work_.push_back(pause.began - began);
    began = pause.ended;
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
  if (where.waiting || work_[phase] == 0) where.percent = 100;
  else where.percent = static_cast<int>(std::min<std::uint64_t>(100, (cycle - began) * 100 / work_[phase]));
  return where;
}

PhaseProgress measure_phases(const sorttest::ProgramDescription& program, std::uint64_t start_micros) {
  EnterScreen screen;
  ProgramRun run(screen);
  History history(timed_phase_names(program));
  run.machine().clock.start_at(start_micros);
  run.machine().attach(history);
  sorttest::BarWatcher* const watchers[] = {&history};
  run.start([&](Machine& on) { return sorttest::run_on(on, program, watchers); });
  run.show_on(screen);
  return PhaseProgress(history);
}

std::vector<const char*> timed_phase_names(const sorttest::ProgramDescription& program) {
  return program.build != nullptr ? std::vector<const char*>{"build", "sort"} : std::vector<const char*>{"sort"};
}

}  // namespace pc
