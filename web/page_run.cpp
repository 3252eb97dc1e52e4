#include "page_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/run/headless.h"
#include "host/run/moment.h"
#include "host/screens/pc_keys.h"
#include "program/phases.h"
#include "program/stats.h"

namespace web {

PageRun::PageRun(const sorttest::ProgramDescription& program, std::uint64_t start_micros, double speed,
                 bool automatic_keys, const sorttest::Input& input, pc::Highlighting highlight)
    : PageShow(speed, highlight),
      program_(program),
      input_(input),
      title_(sorttest::run_title(program.name, input)),
      start_micros_(start_micros),
      history_(pc::timed_phase_names(program)),
      automatic_keys_(automatic_keys),
      at_once_(runs_at_once(speed, automatic_keys)),
      marks_(pc::timed_phase_names(program)) {
  pc::Machine& machine = run_.machine();
  machine.clock.start_at(start_micros);
  machine.attach(capture_);
  if (at_once_) {
    machine.attach(marks_);
  } else {
    machine.attach(history_);
    machine.attach(sound_);
    watchers_ = {&history_, &sound_};
    // Told from the start, so that F4 can have the comparisons marked at any moment.
    compare_watchers_ = {&latest_compare_};
  }
  run_.start([this](pc::Machine& on) { return sorttest::run_on(on, program_, watchers_, input_, compare_watchers_); });
  rebase(pc::host_now());
}

void PageRun::run_at_once() {
  // The sound, when it is on, is made as the run goes by; off, it costs the run nothing.
  if (sound_.on()) {
    run_.machine().attach(sound_);
    watchers_.push_back(&sound_);
  }
  pc::EnterScreen answers;
  run_.show_on(answers);
  finished_ = true;
}

void PageRun::measure_progress() {
  // A run at once tells its progress by its end: done.
  if (at_once_) return;
  progress_ =
      pc::PhaseProgress(pc::measure_run(program_, start_micros_, pc::ClockSource::Emulated, input_).pause_cycles);
}

pc::Until PageRun::next_stop(std::uint64_t paced, pc::WallTime left) const {
  if (controls_.step) return pc::Until{pc::Clock::NEVER, true};
  const std::uint64_t cycles = run_.machine().clock.cycles();
  if (pace().at_max()) return pc::Until{cycles + pace().cycles_within(left)};
  return pc::Until{std::max(cycles + 1, paced)};
}

void PageRun::animation_frame(pc::WallTime budget) {
  if (finished_) return;
  pc::Machine& machine = run_.machine();
  const pc::WallTime now = pc::host_now();
  const pc::WallTime passed = now - last_;
  last_ = now;
  if (controls_.stopped()) return;
  if (at_once_) {
    run_at_once();
    return;
  }
  if (seeker_.away()) {
    // The live run's clock keeps time while its pause waits, as it would were it shown.
    if (waiting_) machine.clock.pass(passed);
    replay(now);
    if (seeker_.away()) return;
    rebase(now);
  }
  if (waiting_) {
    // Waiting for a key, the PC's clock keeps time as any clock would; stopped, it stands.
    machine.clock.pass(passed);
    if (machine.keyboard.empty()) return;
    waiting_ = false;
    rebase(now);
  }
  const std::uint64_t paced = pace().at_max() || controls_.step ? 0 : due(now);
  // At max the emulation takes the frame's budget, in as few advances as the pace it has kept
  // allows; at a pace, one advance goes to where the wall clock puts the run.
  pc::ProgramRun::Stop stop = pc::ProgramRun::Stop::Frame;
  for (;;) {
    const pc::WallTime began = pc::host_now();
    const std::uint64_t before = machine.clock.cycles();
    const pc::Until until = next_stop(paced, budget - (began - now));
    stop = run_.advance(until);
    while (stop == pc::ProgramRun::Stop::KeyWait && automatic_keys_) {
      machine.keyboard.press(pc::Keyboard::ENTER);
      stop = run_.advance(until);
    }
    if (pace().at_max()) pace().ran(machine.clock.cycles() - before, pc::host_now() - began);
    if (stop != pc::ProgramRun::Stop::Frame || controls_.step || !pace().at_max() || pc::host_now() - now >= budget)
      break;
  }
  switch (stop) {
    case pc::ProgramRun::Stop::End: finished_ = true; break;
    case pc::ProgramRun::Stop::KeyWait: waiting_ = true; break;
    case pc::ProgramRun::Stop::Frame: break;
  }
  if (controls_.step) {
    // A single step ends with the drawing it ran into: shown whole, then stopped again.
    controls_.step = false;
    controls_.paused = true;
  }
}

void PageRun::replay(pc::WallTime now) {
  seeker_.follow(pace().at_max() ? pc::Clock::NEVER : pace().moment_at(now), run_.machine());
}

void PageRun::step() {
  if (!controls_.paused || finished_) return;
  // From a moment of the past, a step is the next redraw of the history.
  if (seeker_.away()) extended_key(pc::RIGHT);
  else if (!waiting_) controls_.hear({pc::Input::Kind::Step});
}

void PageRun::extended_key(std::uint8_t scan) {
  const std::optional<pc::Seek> move = controls_.paused && !finished_ ? pc::seek_of(scan) : std::nullopt;
  if (!move) {
    if (!finished_) run_.machine().keyboard.press_extended(scan);
    return;
  }
  // Forward past the history is the live run's next redraw.
  if (!seeker_.go(*move, run_.machine()) && !waiting_) controls_.hear({pc::Input::Kind::Step});
}

void PageRun::seek_to(std::uint64_t cycle) {
  if (controls_.paused && !finished_) seeker_.follow(cycle, run_.machine());
}

PageRun::State PageRun::state() const {
  if (finished_) return State::Finished;
  if (controls_.paused) return State::Paused;
  if (waiting_) return State::KeyWait;
  return State::Running;
}

std::string PageRun::status_text() const {
  // A moment of the past shows its own phase, time and counts.
  pc::Status status;
  const pc::Clock& clock = shown().clock;
  pc::tell_moment(status, program_.name, clock, progress_.at(marks(), clock.cycles()), pace().wanted());
  std::string text = title_ + "  " + std::string(status.phase);
  if (!status.progress.empty()) text += " " + status.progress;
  if (!status.left.empty()) text += "  " + status.left;
  text += "  " + pc::speed_text(speed()) + "  " + std::string(state_name(state())) + "  " + status.live.front() + " ";
  for (std::size_t field = 1; field < status.live.size(); ++field) text += " " + status.live[field];
  if (controls_.paused || seeker_.away()) text += "  " + seeker_.position(run_.machine());
  return text;
}

std::vector<std::string> PageRun::help_lines(pc::Status status) const {
  status.program = title_;
  return pc::help_lines(status);
}

std::span<const std::uint8_t> PageRun::picture(pc::Phosphor colour) {
  // The comparisons marked are the live run's: a moment sought shows its writes alone.
  const bool live = !finished_ && !seeker_.away() && !at_once_;
  draw_video(finished_ ? capture_.picture : shown().video.bytes(), colour, rgba_, live ? &latest_compare_ : nullptr);
  return rgba_;
}

}  // namespace web
