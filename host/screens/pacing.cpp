#include "host/screens/pacing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "machine/machine.h"
#include "program/stats.h"

namespace pc {
namespace {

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
    // A moment of the past shows its own time and counts.
    const Machine& shown = seeker_ ? seeker_->shown(*machine_) : *machine_;
    const TimeOfDay now = shown.clock.time_of_day();
    char time[24];
    std::snprintf(time, sizeof time, "%2u:%02u:%02u.%02u  ", now.hours, now.minutes, now.seconds, now.hundredths);
    status.live = time;
    if (seeker_ && (paused_ || seeker_->away())) status.live += seeker_->position(*machine_) + "  ";
    status.live += counters_text(shown.clock);
  }
  return status;
}

double PacedScreen::wanted_speed() const { return full_speed_on_ ? FULL_SPEED : chosen_speed_; }

void PacedScreen::attach(Machine& machine) {
  machine_ = &machine;
  presenter_->open();
  open_ = true;
  const WallTime now = presenter_->now();
  rebase(machine, now);
  last_shown_ = now - FRAME;
  arm(machine);
}

void PacedScreen::detach(Machine&) {
  if (open_) presenter_->close();
  open_ = false;
  if (transcript_to_ != nullptr && !closed_) {
    std::fwrite(transcript_.data(), 1, transcript_.size(), transcript_to_);
    std::fflush(transcript_to_);
  }
}

void PacedScreen::arm(const Machine& machine) {
  // At full speed a frame boundary is a moment to look at the wall clock: when the next frame
  // is due to be shown, judged by the pace the host has kept, and no sooner than 1/60 s of
  // emulated time, a few microseconds of the host's.
  const double pace = std::isinf(speed_) ? 1.0 : speed_;
  auto cycles = std::max<std::uint64_t>(1, Clock::cycles_in(WallTime(static_cast<std::int64_t>(
                                               static_cast<double>(FRAME.count()) * pace))));
  if (std::isinf(speed_)) cycles = std::max(cycles, cycles_until_shown(machine));
  boundary_ = machine.clock.cycles() + cycles;
}

std::uint64_t PacedScreen::cycles_until_shown(const Machine& machine) const {
  const WallTime now = presenter_->now();
  const WallTime ran = now - origin_wall_;
  const WallTime left = last_shown_ + FRAME - now;
  if (ran < FRAME / 256 || left <= WallTime(0)) return 0;  // too soon to tell, or due already
  const auto done = static_cast<double>(machine.clock.cycles() - origin_cycles_);
  return static_cast<std::uint64_t>(done * static_cast<double>(left.count()) / static_cast<double>(ran.count()));
}

Until PacedScreen::next_frame() const {
  if (step_) return Until{Clock::NEVER, true};
  return Until{boundary_};
}

void PacedScreen::rebase(const Machine& machine, WallTime now) {
  origin_cycles_ = machine.clock.cycles();
  origin_wall_ = now;
}

void PacedScreen::show(const Machine& machine) {
  if (closed_) return;
  shown_status_ = status();
  last_shown_ = presenter_->now();
  presenter_->show(seeker_ ? seeker_->shown(machine) : machine, shown_status_);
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
      case Input::Kind::Seek:
        // Forward past the history is one redraw more of the live run, as F6.
        if (paused_ && seeker_ && !seeker_->go(static_cast<Seek>(input.code), machine)) {
          paused_ = false;
          step_ = true;
        }
        break;
      case Input::Kind::FullScreen:
        presenter_->toggle_full_screen();
        break;
      case Input::Kind::Sound:
        sound_on_ = !sound_on_;
        break;
      case Input::Kind::Close:
        // The run ends where it stands; the session cleans up.
        presenter_->close();
        open_ = false;
        closed_ = true;
        paused_ = false;
        return;
    }
  }
}

void PacedScreen::frame(Machine& machine) {
  if (step_) {
    // A single step ends with the drawing it ran into: shown whole, then stopped again.
    step_ = false;
    paused_ = true;
    show(machine);
    stay_paused(machine);
    arm(machine);
    return;
  }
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
    while (now < due && !closed_) {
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
  replay(machine);
  const WallTime now = presenter_->now();
  take_up_speed(machine, now);
  rebase(machine, now);
}

void PacedScreen::replay(Machine& machine) {
  if (!seeker_) return;
  WallTime origin = presenter_->now();
  std::uint64_t from = seeker_->shown(machine).clock.cycles();
  while (seeker_->away() && !closed_) {
    hear(machine, presenter_->now() + FRAME);
    if (paused_) {
      // Paused again on the way: the moments can be stepped through from here.
      while (paused_ && !closed_) {
        if (status() != shown_status_) show(machine);
        hear(machine, presenter_->now() + FRAME);
      }
      origin = presenter_->now();
      from = seeker_->shown(machine).clock.cycles();
      continue;
    }
    const double speed = wanted_speed();
    const WallTime ran = presenter_->now() - origin;
    seeker_->follow(std::isinf(speed) ? Clock::NEVER
                                      : from + Clock::cycles_in(WallTime(static_cast<std::int64_t>(
                                                   static_cast<double>(ran.count()) * speed))),
                    machine);
    show(machine);
  }
}

void PacedScreen::wait_for_key(Machine& machine) {
  show(machine);
  WallTime last = presenter_->now();
  while ((machine.keyboard.empty() || paused_) && !closed_) {
    hear(machine, last + FRAME);
    const WallTime now = presenter_->now();
    // Waiting for a key, the PC's clock keeps time as any clock would; stopped, it stands.
    if (!paused_ && now > last) machine.clock.pass(now - last);
    if (!paused_ && seeker_ && seeker_->away()) {
      replay(machine);
      last = presenter_->now();
    } else {
      last = now;
    }
    if (status() != shown_status_) show(machine);
  }
  take_up_speed(machine, last);
  rebase(machine, last);
  arm(machine);
}

}  // namespace pc
