#include "page_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "program/stats.h"

namespace web {
namespace {

constexpr std::uint64_t FRAME_CYCLES = pc::Clock::HZ / 60;

}  // namespace

PageRun::PageRun(const sorttest::ProgramDescription& program, std::uint64_t start_micros, double speed,
                 bool automatic_keys)
    : name_(program.name), has_build_(program.build != nullptr), automatic_keys_(automatic_keys), chosen_speed_(speed) {
  pc::Machine& machine = run_.machine();
  machine.clock.start_at(start_micros);
  machine.attach(capture_);
  machine.attach(phases_);
  run_.start([&program](pc::Machine& on) { return sorttest::run_on(on, program); });
  rebase(pc::host_now());
}

void PageRun::rebase(pc::WallTime now) {
  origin_cycles_ = run_.machine().clock.cycles();
  origin_wall_ = now;
}

pc::Until PageRun::next_stop(pc::WallTime now) const {
  if (step_) return pc::Until{pc::Clock::NEVER, true};
  const std::uint64_t cycles = run_.machine().clock.cycles();
  if (std::isinf(speed())) {
    const auto budget = static_cast<double>(BUDGET.count()) * cycles_per_ns_;
    return pc::Until{cycles + std::max(FRAME_CYCLES, static_cast<std::uint64_t>(budget))};
  }
  const auto since = std::chrono::duration_cast<pc::WallTime>((now - origin_wall_) * speed());
  return pc::Until{std::max(cycles + 1, origin_cycles_ + pc::Clock::cycles_in(since))};
}

void PageRun::animation_frame() {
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
    const auto behind = (now - origin_wall_) * speed() - pc::Clock::duration_of(machine.clock.cycles() - origin_cycles_);
    if (behind > CATCH_UP_LIMIT * speed()) rebase(now);
  }
  const pc::Until until = next_stop(now);
  const std::uint64_t before = machine.clock.cycles();
  pc::ProgramRun::Stop stop = run_.advance(until);
  while (stop == pc::ProgramRun::Stop::KeyWait && automatic_keys_) {
    machine.keyboard.press(pc::Keyboard::ENTER);
    stop = run_.advance(until);
  }
  const pc::WallTime took = pc::host_now() - now;
  if (took.count() > 0)
    cycles_per_ns_ = static_cast<double>(machine.clock.cycles() - before) / static_cast<double>(took.count());
  switch (stop) {
    case pc::ProgramRun::Stop::End:
      finished_ = true;
      break;
    case pc::ProgramRun::Stop::KeyWait:
      waiting_ = true;
      break;
    case pc::ProgramRun::Stop::Frame:
      break;
  }
  if (step_) {
    // A single step ends with the drawing it ran into: shown whole, then stopped again.
    step_ = false;
    paused_ = true;
  }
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
  return name_ + "  " + std::string(phase()) + "  " + pc::speed_text(speed()) + "  " +
         STATES[static_cast<int>(state())] + "  " + time + "  " + pc::counters_text(clock);
}

const pc::VideoMemory::Bytes& PageRun::picture() const {
  return finished_ ? capture_.picture : run_.machine().video.bytes();
}

}  // namespace web
