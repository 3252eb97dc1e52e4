#include "host/phase_progress.h"

#include <algorithm>

#include "host/screens/headless.h"

namespace pc {

PhaseProgress::PhaseProgress(std::span<const History::Pause> pauses) {
  std::uint64_t began = 0;
  for (const History::Pause& pause : pauses) {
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

namespace {

// The cycles at which each wait for a key begins and ends: all a run's history that the
// progress needs, kept for less than a whole history costs.
struct PauseTimes final : Probe {
  void key_wait(const Machine& machine) override { pauses.push_back({0, machine.clock.cycles(), 0, 0}); }
  void key_taken(const Machine& machine) override { pauses.back().ended = machine.clock.cycles(); }
  std::vector<History::Pause> pauses;
};

}  // namespace

PhaseProgress measure_phases(const sorttest::ProgramDescription& program, std::uint64_t start_micros) {
  EnterScreen screen;
  Machine machine(screen);
  PauseTimes times;
  machine.clock.start_at(start_micros);
  machine.attach(times);
  sorttest::run_on(machine, program);
  return PhaseProgress(times.pauses);
}

std::vector<const char*> timed_phase_names(const sorttest::ProgramDescription& program) {
  return program.build != nullptr ? std::vector<const char*>{"build", "sort"} : std::vector<const char*>{"sort"};
}

}  // namespace pc
