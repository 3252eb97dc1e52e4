#include "host/screens/pacing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "machine/machine.h"
#include "host/interrupts.h"
#include "host/output_file.h"
#include "program/stats.h"

namespace pc {
namespace {

constexpr int CLOSED_BY_USER = 130;  // as if interrupted: the run did not reach its end

// The wall time that `cycles` of emulated time take at `speed`.
WallTime scaled(std::uint64_t cycles, double speed) {
  return WallTime(static_cast<std::int64_t>(static_cast<double>(Clock::duration_of(cycles).count()) / speed));
}

}  // namespace

std::string speed_text(double speed) {
  if (std::isinf(speed)) return "max";
  char text[32];
  const double inverse = 1 / speed;
  if (speed < 1 && inverse == std::floor(inverse)) std::snprintf(text, sizeof text, "1/%gx", inverse);
  else std::snprintf(text, sizeof text, "%gx", speed);
  return text;
}

PacedScreen::PacedScreen(std::unique_ptr<Presenter> presenter, std::string program, double speed,
                         std::FILE* transcript_to)
    : presenter_(std::move(presenter)),
      program_(std::move(program)),
      chosen_speed_(speed),
      speed_(speed),
      transcript_to_(transcript_to) {}

PacedScreen::~PacedScreen() {
  if (open_) presenter_->close();
}

Status PacedScreen::status() const {
  Status status{program_, speed_text(wanted_speed()), paused_, {}};
  if (machine_ != nullptr) {
    const TimeOfDay now = machine_->clock.time_of_day();
    char time[24];
    std::snprintf(time, sizeof time, "%2u:%02u:%02u.%02u  ", now.hours, now.minutes, now.seconds, now.hundredths);
    status.live = time + counters_text(machine_->clock);
  }
  return status;
}

double PacedScreen::wanted_speed() const { return full_speed_on_ ? FULL_SPEED : chosen_speed_; }

void PacedScreen::attach(Machine& machine) {
  machine_ = &machine;
  machine.attach(*this);
  presenter_->open();
  open_ = true;
  const WallTime now = presenter_->now();
  rebase(machine, now);
  last_shown_ = now - FRAME;
  arm(machine);
}

void PacedScreen::detach(Machine& machine) {
  machine.clock.clear_alarm(AlarmSlot::Screen);
  if (open_) presenter_->close();
  open_ = false;
  if (transcript_to_ != nullptr) {
    std::fwrite(transcript_.data(), 1, transcript_.size(), transcript_to_);
    std::fflush(transcript_to_);
  }
}

void PacedScreen::arm(Machine& machine) {
  // At full speed a frame boundary is a moment to look at the wall clock: every 1/60 s of
  // emulated time, a few microseconds of the host's.
  const double pace = std::isinf(speed_) ? 1.0 : speed_;
  const auto cycles = std::max<std::uint64_t>(1, Clock::cycles_in(WallTime(static_cast<std::int64_t>(
                                                     static_cast<double>(FRAME.count()) * pace))));
  machine.clock.set_alarm(AlarmSlot::Screen, machine.clock.cycles() + cycles, [this, &machine] { frame(machine); });
}

void PacedScreen::rebase(const Machine& machine, WallTime now) {
  origin_cycles_ = machine.clock.cycles();
  origin_wall_ = now;
}

void PacedScreen::show(const Machine& machine) {
  shown_status_ = status();
  last_shown_ = presenter_->now();
  presenter_->show(machine, shown_status_);
}

void PacedScreen::hear(Machine& machine, WallTime deadline) {
  inputs_.clear();
  presenter_->listen(deadline, inputs_);
  for (const Input& input : inputs_) {
    switch (input.kind) {
      case Input::Kind::Character:
        machine.keyboard.press(input.code);
        break;
      case Input::Kind::Slower:
        full_speed_on_ = false;
        chosen_speed_ = std::isinf(chosen_speed_) ? FASTEST : std::max(SLOWEST, chosen_speed_ / 2);
        break;
      case Input::Kind::Faster:
        full_speed_on_ = false;
        chosen_speed_ = chosen_speed_ * 2 > FASTEST ? FULL_SPEED : chosen_speed_ * 2;
        break;
      case Input::Kind::FullSpeed:
        full_speed_on_ = !full_speed_on_;
        break;
      case Input::Kind::Pause:
        paused_ = !paused_;
        step_ = false;
        break;
      case Input::Kind::Step:
        if (paused_) {
          paused_ = false;
          step_ = true;
        }
        break;
      case Input::Kind::FullScreen:
        presenter_->toggle_full_screen();
        break;
      case Input::Kind::Close:
        presenter_->close();
        open_ = false;
        abort_run(CLOSED_BY_USER);
    }
  }
}

void PacedScreen::frame(Machine& machine) {
  WallTime now = presenter_->now();
  if (std::isinf(speed_)) {
    // Full speed: never wait, and show only when a frame's worth of wall time has gone by.
    if (now - last_shown_ >= FRAME) {
      hear(machine, now);
      show(machine);
    }
  } else {
    const WallTime due = origin_wall_ + scaled(machine.clock.cycles() - origin_cycles_, speed_);
    // Work charged in one piece can put the emulation far ahead of the wall clock: what it did
    // is shown at once, and again when its time has come.
    if (due - now > 2 * FRAME) show(machine);
    while (now < due) {
      hear(machine, due);
      now = presenter_->now();
    }
    if (now - due > CATCH_UP_LIMIT) rebase(machine, now);
    show(machine);
  }
  take_up_speed(machine, now);
  if (paused_) stay_paused(machine);
  arm(machine);
}

void PacedScreen::update_complete(const Machine&, Update what) {
  if (!step_ || what != Update::Drawing) return;
  // A single step ends with the redraw it ran into: shown whole, then stopped again.
  step_ = false;
  paused_ = true;
  show(*machine_);
  stay_paused(*machine_);
  arm(*machine_);
}

void PacedScreen::take_up_speed(const Machine& machine, WallTime now) {
  if (wanted_speed() == speed_) return;
  speed_ = wanted_speed();
  rebase(machine, now);
}

void PacedScreen::stay_paused(Machine& machine) {
  // The run stands still, and so does its clock.
  while (paused_) {
    if (status() != shown_status_) show(machine);
    hear(machine, presenter_->now() + FRAME);
  }
  const WallTime now = presenter_->now();
  take_up_speed(machine, now);
  rebase(machine, now);
}

void PacedScreen::wait_for_key(Machine& machine) {
  machine.clock.clear_alarm(AlarmSlot::Screen);
  show(machine);
  WallTime last = presenter_->now();
  while (machine.keyboard.empty() || paused_) {
    hear(machine, last + FRAME);
    const WallTime now = presenter_->now();
    // Waiting for a key, the PC's clock keeps time as any clock would; stopped, it stands.
    if (!paused_ && now > last) machine.clock.pass(now - last);
    last = now;
    if (status() != shown_status_) show(machine);
  }
  take_up_speed(machine, last);
  rebase(machine, last);
  arm(machine);
}

}  // namespace pc
