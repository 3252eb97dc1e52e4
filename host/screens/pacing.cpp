#include "host/screens/pacing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "host/screens/pc_keys.h"
#include "machine/font.h"
#include "machine/machine.h"
#include "program/phases.h"
#include "program/stats.h"

namespace pc {
namespace {

// The wall time that `cycles` of emulated time take at `speed`.
WallTime scaled(std::uint64_t cycles, double speed) {
  return WallTime(static_cast<std::int64_t>(static_cast<double>(Clock::duration_of(cycles).count()) / speed));
}

// Draws the help over a picture: a box of character cells in the middle, the text in the
// console's typeface.
void draw_help(const std::vector<std::string>& lines, VideoMemory& video) {
  const HelpBox box = help_box(lines, Console::COLUMNS, Console::ROWS);
  for (int row = 0; row < box.rows; ++row)
    for (int column = 0; column < box.columns; ++column) {
      const Glyph& glyph = glyph_for(static_cast<std::uint8_t>(box.cell(lines, row, column)));
      for (int y = 0; y < Console::CELL; ++y)
        video[VideoMemory::offset_of(static_cast<std::uint16_t>((box.left + column) * Console::CELL),
                                     static_cast<std::uint16_t>((box.top + row) * Console::CELL + y))] =
            glyph[static_cast<std::size_t>(y)];
    }
}

// A key in the buffer as the prompt names it.
std::string key_name(std::uint8_t code) {
  switch (code) {
    case Keyboard::ENTER: return "Enter";
    case 27: return "Esc";
    case 8: return "Backspace";
    case 9: return "Tab";
    case ' ': return "Space";
    default: break;
  }
  char name[8];
  if (code > ' ' && code < 0x7f) std::snprintf(name, sizeof name, "%c", code);
  else std::snprintf(name, sizeof name, "%02Xh", code);
  return name;
}

}  // namespace

double slower_speed(double speed) { return std::isinf(speed) ? FASTEST_SPEED : std::max(SLOWEST_SPEED, speed / 2); }

double faster_speed(double speed) { return speed * 2 > FASTEST_SPEED ? FULL_SPEED : speed * 2; }

std::string time_left_text(WallTime left) {
  const auto seconds = std::chrono::ceil<std::chrono::seconds>(left).count();
  char text[32];
  if (seconds >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  return text;
}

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
  Status status{program_, speed_text(wanted_speed()), paused_, {}, {}, {}, help_, help_ ? &help_picture_ : nullptr};
  status.phase = sorttest::name_of(sorttest::phase_after(program_, pauses_, waiting_));
  if (waiting_ && machine_ != nullptr)
    status.prompt = machine_->keyboard.empty() ? "press a key" : "next key " + key_name(machine_->keyboard.next());
  if (machine_ != nullptr) {
    // A moment of the past shows its own time and counts.
    const Machine& shown = seeker_ ? seeker_->shown(*machine_) : *machine_;
    const TimeOfDay now = shown.clock.time_of_day();
    char time[24];
    std::snprintf(time, sizeof time, "%2u:%02u:%02u.%02u", now.hours, now.minutes, now.seconds, now.hundredths);
    status.live = counter_fields(shown.clock);
    status.live.insert(status.live.begin(), time);
    if (seeker_ && (paused_ || seeker_->away())) status.position = seeker_->position(*machine_);
    if (seeker_) status.timeline = seeker_->timeline(*machine_);
    // A moment of the past has its own place in its phase, which the status does not tell.
    if (!seeker_ || !seeker_->away()) tell_progress(status);
  }
  if (highlight_on_ && !help_) status.highlight = &highlight_;
  return status;
}

void PacedScreen::tell_progress(Status& status) const {
  const PhaseProgress::Where where = progress_.in_phase(pauses_, waiting_, machine_->clock.cycles() - phase_began_);
  if (!where.percent) return;
  status.done = where.done;
  status.progress = std::to_string(*where.percent) + "%";
  const double speed = wanted_speed();
  if (where.left > 0 && !std::isinf(speed)) status.left = time_left_text(scaled(where.left, speed)) + " left";
}

bool PacedScreen::stopped() const { return paused_ || help_ || presenter_->held(); }

double PacedScreen::wanted_speed() const { return full_speed_on_ ? FULL_SPEED : chosen_speed_; }

void PacedScreen::attach(Machine& machine) {
  machine_ = &machine;
  presenter_->open();
  open_ = true;
  const WallTime now = presenter_->now();
  rebase(machine, now);
  last_shown_ = now - FRAME;
  phase_began_ = machine.clock.cycles();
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
  auto cycles = std::max<std::uint64_t>(
      1, Clock::cycles_in(WallTime(static_cast<std::int64_t>(static_cast<double>(FRAME.count()) * pace))));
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
  // Every pause is shown, also one that a key typed ahead answers at once.
  if (step_) return Until{Clock::NEVER, true, true};
  return Until{boundary_, false, true};
}

void PacedScreen::rebase(const Machine& machine, WallTime now) {
  origin_cycles_ = machine.clock.cycles();
  origin_wall_ = now;
}

void PacedScreen::show(const Machine& machine) {
  if (closed_) return;
  const Machine& shown = seeker_ ? seeker_->shown(machine) : machine;
  highlight_.next(shown.video.bytes());
  shown_status_ = status();
  if (help_) {
    help_picture_ = machine.video;
    draw_help(help_lines(shown_status_), help_picture_);
  }
  last_shown_ = presenter_->now();
  presenter_->show(shown, shown_status_);
}

void PacedScreen::hear(Machine& machine, WallTime deadline) {
  inputs_.clear();
  presenter_->listen(deadline, inputs_);
  for (const Input& input : inputs_) {
    // Shown, the help takes the next key to close it, whatever it is.
    if (help_ && input.kind != Input::Kind::Close) {
      help_ = false;
      continue;
    }
    switch (input.kind) {
      case Input::Kind::Character: machine.keyboard.press(input.code); break;
      case Input::Kind::Extended:
        // While paused, the arrows, Home, End and the pages move through the run's history;
        // forward past it is one redraw more of the live run, as F6.
        if (const auto move = paused_ && seeker_ ? seek_of(input.code) : std::nullopt) {
          if (!seeker_->go(*move, machine)) {
            paused_ = false;
            step_ = true;
          }
        } else {
          machine.keyboard.press_extended(input.code);
        }
        break;
      case Input::Kind::Slower:
        full_speed_on_ = false;
        chosen_speed_ = slower_speed(chosen_speed_);
        break;
      case Input::Kind::Faster:
        full_speed_on_ = false;
        chosen_speed_ = faster_speed(chosen_speed_);
        break;
      case Input::Kind::FullSpeed: full_speed_on_ = !full_speed_on_; break;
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
      case Input::Kind::FullScreen: presenter_->toggle_full_screen(); break;
      case Input::Kind::Sound: sound_on_ = !sound_on_; break;
      case Input::Kind::Help: help_ = true; break;
      case Input::Kind::SeekTo:
        // The timeline's moments are the history's, the same as the keys move through; a
        // click while the run goes on stops it there.
        if (seeker_) {
          paused_ = true;
          step_ = false;
          seeker_->go_to(input.at, machine);
        }
        break;
      case Input::Kind::Highlight: highlight_on_ = !highlight_on_; break;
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
  if (stopped()) stay_paused(machine);
  arm(machine);
}

void PacedScreen::take_up_speed(const Machine& machine, WallTime now) {
  if (wanted_speed() == speed_) return;
  speed_ = wanted_speed();
  rebase(machine, now);
}

void PacedScreen::stay_paused(Machine& machine) {
  // The run stands still, and so does its clock.
  while (stopped() && !closed_) {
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
    if (stopped()) {
      // Paused again on the way: the moments can be stepped through from here.
      while (stopped() && !closed_) {
        if (status() != shown_status_) show(machine);
        hear(machine, presenter_->now() + FRAME);
      }
      origin = presenter_->now();
      from = seeker_->shown(machine).clock.cycles();
      continue;
    }
    const double speed = wanted_speed();
    const WallTime ran = presenter_->now() - origin;
    seeker_->follow(
        std::isinf(speed)
            ? Clock::NEVER
            : from + Clock::cycles_in(WallTime(static_cast<std::int64_t>(static_cast<double>(ran.count()) * speed))),
        machine);
    show(machine);
  }
}

void PacedScreen::wait_for_key(Machine& machine) {
  waiting_ = true;
  show(machine);
  WallTime last = presenter_->now();
  while ((machine.keyboard.empty() || stopped()) && !closed_) {
    hear(machine, last + FRAME);
    const WallTime now = presenter_->now();
    // Waiting for a key, the PC's clock keeps time as any clock would; stopped, it stands.
    if (!stopped() && now > last) machine.clock.pass(now - last);
    if (!stopped() && seeker_ && seeker_->away()) {
      replay(machine);
      last = presenter_->now();
    } else {
      last = now;
    }
    if (status() != shown_status_) show(machine);
  }
  waiting_ = false;
  ++pauses_;
  phase_began_ = machine.clock.cycles();
  take_up_speed(machine, last);
  rebase(machine, last);
  arm(machine);
}

}  // namespace pc
