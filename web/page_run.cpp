#include "page_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "program/stats.h"

namespace web {

PageRun::PageRun(const sorttest::ProgramDescription& program, std::uint64_t start_micros, double speed,
                 bool automatic_keys)
    : name_(program.name), has_build_(program.build != nullptr), automatic_keys_(automatic_keys), chosen_speed_(speed) {
  pc::Machine& machine = run_.machine();
  machine.clock.start_at(start_micros);
  machine.attach(capture_);
  machine.attach(phases_);
  machine.attach(timed_);
  machine.attach(sound_);
  run_.start([this, &program](pc::Machine& on) {
    sorttest::BarWatcher* const watchers[] = {&sound_};
    return sorttest::run_on(on, program, watchers);
  });
  rebase(pc::host_now());
}

void PageRun::rebase(pc::WallTime now) {
  origin_cycles_ = run_.machine().clock.cycles();
  origin_wall_ = now;
}

pc::Until PageRun::next_stop(pc::WallTime now, pc::WallTime left) const {
  if (step_) return pc::Until{pc::Clock::NEVER, true};
  const std::uint64_t cycles = run_.machine().clock.cycles();
  if (std::isinf(speed())) {
    if (ran_for_.count() == 0) return pc::Until{cycles + first_cycles_};
    const double per_ns = static_cast<double>(ran_cycles_) / static_cast<double>(ran_for_.count());
    const auto within = static_cast<std::uint64_t>(static_cast<double>(left.count()) * per_ns);
    return pc::Until{cycles + std::max(FRAME_CYCLES, within)};
  }
  const auto since = std::chrono::duration_cast<pc::WallTime>((now - origin_wall_) * speed());
  return pc::Until{std::max(cycles + 1, origin_cycles_ + pc::Clock::cycles_in(since))};
}

void PageRun::animation_frame(pc::WallTime budget) {
  if (finished_) return;
  pc::Machine& machine = run_.machine();
  const pc::WallTime now = pc::host_now();
  const pc::WallTime passed = now - last_;
  last_ = now;
  if (paused_ && !step_) return;
  if (waiting_) {
    // Waiting for a key, the PC's clock keeps time as any clock would; stopped, it stands.
    machine.clock.pass(passed);
    if (machine.keyboard.empty()) return;
    waiting_ = false;
    rebase(now);
  }
  if (!std::isinf(speed()) && !step_) {
    const auto behind =
        (now - origin_wall_) * speed() - pc::Clock::duration_of(machine.clock.cycles() - origin_cycles_);
    if (behind > CATCH_UP_LIMIT * speed()) rebase(now);
  }
  // At max the emulation takes the frame's budget, in as few advances as the pace it has kept
  // allows; at a pace, one advance goes to where the wall clock puts the run.
  pc::ProgramRun::Stop stop = pc::ProgramRun::Stop::Frame;
  for (;;) {
    const pc::WallTime began = pc::host_now();
    const std::uint64_t before = machine.clock.cycles();
    const pc::Until until = next_stop(now, budget - (began - now));
    stop = run_.advance(until);
    while (stop == pc::ProgramRun::Stop::KeyWait && automatic_keys_) {
      machine.keyboard.press(pc::Keyboard::ENTER);
      stop = run_.advance(until);
    }
    if (std::isinf(speed())) learn_pace(machine.clock.cycles() - before, pc::host_now() - began);
    if (stop != pc::ProgramRun::Stop::Frame || step_ || !std::isinf(speed()) || pc::host_now() - now >= budget) break;
  }
  switch (stop) {
    case pc::ProgramRun::Stop::End: finished_ = true; break;
    case pc::ProgramRun::Stop::KeyWait: waiting_ = true; break;
    case pc::ProgramRun::Stop::Frame: break;
  }
  if (step_) {
    // A single step ends with the drawing it ran into: shown whole, then stopped again.
    step_ = false;
    paused_ = true;
  }
}

void PageRun::learn_pace(std::uint64_t cycles, pc::WallTime took) {
  ran_cycles_ += cycles;
  ran_for_ += took;
  // The browser's clock steps by a tenth of a millisecond or so: until an advance has taken a
  // step of it, each runs twice as far as the one before.
  if (ran_for_.count() == 0) first_cycles_ *= 2;
}

void PageRun::slower() {
  full_speed_ = false;
  chosen_speed_ = std::isinf(chosen_speed_) ? pc::FASTEST_SPEED : std::max(pc::SLOWEST_SPEED, chosen_speed_ / 2);
  rebase(pc::host_now());
}

void PageRun::faster() {
  full_speed_ = false;
  chosen_speed_ = chosen_speed_ * 2 > pc::FASTEST_SPEED ? pc::FULL_SPEED : chosen_speed_ * 2;
  rebase(pc::host_now());
}

void PageRun::toggle_full_speed() {
  full_speed_ = !full_speed_;
  rebase(pc::host_now());
}

void PageRun::toggle_pause() {
  paused_ = !paused_;
  step_ = false;
  rebase(pc::host_now());
}

void PageRun::step() {
  if (paused_ && !waiting_ && !finished_) step_ = true;
}

PageRun::State PageRun::state() const {
  if (finished_) return State::Finished;
  if (paused_ && !step_) return State::Paused;
  if (waiting_) return State::KeyWait;
  return State::Running;
}

std::string_view PageRun::phase() const {
  const int timed = has_build_ ? 2 : 1;
  const int reading = phases_.readings;
  if (reading == 0) return "setting up";
  if (reading >= 2 * timed) return "times";
  if (reading % 2 == 0) return "built";
  return has_build_ && reading == 1 ? "build" : "sort";
}

std::string PageRun::status_text() const {
  const pc::Clock& clock = run_.machine().clock;
  const pc::TimeOfDay now = clock.time_of_day();
  char time[24];
  std::snprintf(time, sizeof time, "%2u:%02u:%02u.%02u", now.hours, now.minutes, now.seconds, now.hundredths);
  static constexpr const char* STATES[] = {"running", "paused", "press a key", "finished"};
  std::string text = name_ + "  " + std::string(phase()) + "  " + pc::speed_text(speed()) + "  " +
                     STATES[static_cast<int>(state())] + "  " + time + " ";
  for (const std::string& field : pc::counter_fields(clock)) text += " " + field;
  return text;
}

double PageRun::timed_seconds() const {
  double seconds = 0;
  for (const pc::PhaseStats& phase : timed_.phases()) seconds += phase.emulated_seconds();
  return seconds;
}

const pc::VideoMemory::Bytes& PageRun::picture() const {
  return finished_ ? capture_.picture : run_.machine().video.bytes();
}

}  // namespace web
