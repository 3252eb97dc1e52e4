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

PacedScreen::PacedScreen(std::unique_ptr<Presenter> presenter, std::string program, double speed,
                         std::FILE* transcript_to)
    : presenter_(std::move(presenter)), program_(std::move(program)), controls_(speed), transcript_to_(transcript_to) {}

PacedScreen::~PacedScreen() {
  if (open_) presenter_->close();
}

void tell_moment(Status& status, std::string_view program, const Clock& shown, const PhaseProgress::Where& where,
                 double speed) {
  const TimeOfDay now = shown.time_of_day();
  char time[24];
  std::snprintf(time, sizeof time, "%2u:%02u:%02u.%02u", now.hours, now.minutes, now.seconds, now.hundredths);
  status.live = counter_fields(shown);
  status.live.insert(status.live.begin(), time);
  status.phase = sorttest::name_of(sorttest::phase_after(program, where.pauses, where.waiting));
  if (!where.percent) return;
  status.done = where.done;
  status.progress = std::to_string(*where.percent) + "%";
  if (where.left > 0 && !std::isinf(speed))
    status.left = time_left_text(WallTime(
                      static_cast<std::int64_t>(static_cast<double>(Clock::duration_of(where.left).count()) / speed))) +
                  " left";
}

Status PacedScreen::status() const {
  const bool help = controls_.help;
  Status status{program_, speed_text(controls_.pace.wanted()), controls_.paused, {}, {}, {},
                help,     help ? &help_picture_ : nullptr};
  if (waiting_ && machine_ != nullptr)
    status.prompt = machine_->keyboard.empty() ? "press a key" : "next key " + key_name(machine_->keyboard.next());
  if (machine_ != nullptr) {
    // A moment of the past shows its own phase, time and counts: where the marks of the history
    // put it; the live run knows where it stands.
    const bool away = seeker_ && seeker_->away();
    const Machine& shown = seeker_ ? seeker_->shown(*machine_) : *machine_;
    tell_moment(status, program_, shown.clock,
                away ? progress_.at(history_->marks(), shown.clock.cycles())
                     : progress_.in_phase(pauses_, waiting_, machine_->clock.cycles() - phase_began_),
                controls_.pace.wanted());
    if (seeker_ && (controls_.paused || away)) status.position = seeker_->position(*machine_);
    if (seeker_) status.timeline = seeker_->timeline(*machine_);
  }
  // The comparisons marked are the live run's: a moment sought shows its writes alone.
  const Highlighting marks = seeker_ && seeker_->away() ? without_compares(controls_.highlight) : controls_.highlight;
  if (marks != Highlighting::Off && !help) {
    status.highlight = &highlight_;
    status.marked = marks;
  }
  return status;
}

bool PacedScreen::changed() const {
  // A highlight still lit is shown fading.
  return status() != shown_status_ || (controls_.highlight != Highlighting::Off && highlight_.lit());
}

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
  if (transcript_to_ != nullptr && !controls_.closed) {
    std::fwrite(transcript_.data(), 1, transcript_.size(), transcript_to_);
    std::fflush(transcript_to_);
  }
}

void PacedScreen::arm(const Machine& machine) {
  // At full speed a frame boundary is a moment to look at the wall clock: when the next frame
  // is due to be shown, judged by the pace the host has kept, and no sooner than 1/60 s of
  // emulated time, a few microseconds of the host's.
  const Pace& pace = controls_.pace;
  armed_at_ = presenter_->now();
  armed_cycles_ = machine.clock.cycles();
  boundary_ =
      armed_cycles_ + (pace.at_max() ? pace.cycles_within(last_shown_ + FRAME - armed_at_) : pace.frame_cycles());
}

Until PacedScreen::next_frame() const {
  // Every pause is shown, also one that a key typed ahead answers at once.
  if (controls_.step) return Until{Clock::NEVER, true, true};
  return Until{boundary_, false, true};
}

void PacedScreen::show(const Machine& machine) {
  if (controls_.closed) return;
  const Machine& shown = seeker_ ? seeker_->shown(machine) : machine;
  highlight_.next(shown.video.bytes(), &latest_compare_);
  shown_status_ = status();
  if (controls_.help) {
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
    if (!controls_.hear(input)) continue;
    switch (input.kind) {
      case Input::Kind::Character: machine.keyboard.press(input.code); break;
      case Input::Kind::Extended:
        // While paused, the arrows, Home, End and the pages move through the run's history;
        // forward past it is one redraw more of the live run, as F6.
        if (const auto move = controls_.paused && seeker_ ? seek_of(input.code) : std::nullopt) {
          if (!seeker_->go(*move, machine)) controls_.hear({Input::Kind::Step});
        } else {
          machine.keyboard.press_extended(input.code);
        }
        break;
      case Input::Kind::FullScreen: presenter_->toggle_full_screen(); break;
      case Input::Kind::SeekTo:
        // The timeline's moments are the history's, the same as the keys move through; a
        // click while the run goes on stops it there.
        if (seeker_) {
          controls_.paused = true;
          controls_.step = false;
          seeker_->go_to(input.at, machine);
        }
        break;
      case Input::Kind::Close:
        // The run ends where it stands; the session cleans up.
        presenter_->close();
        open_ = false;
        return;
      default: break;
    }
  }
}

void PacedScreen::frame(Machine& machine) {
  Controls& controls = controls_;
  if (controls.step) {
    // A single step ends with the drawing it ran into: shown whole, then stopped again.
    controls.step = false;
    controls.paused = true;
    show(machine);
    stay_paused(machine);
    arm(machine);
    return;
  }
  WallTime now = presenter_->now();
  Pace& pace = controls.pace;
  if (pace.at_max()) {
    // Full speed: never wait, and show only when a frame's worth of wall time has gone by.
    pace.ran(machine.clock.cycles() - armed_cycles_, now - armed_at_);
    if (now - last_shown_ >= FRAME) {
      hear(machine, now);
      show(machine);
    }
  } else {
    const WallTime due = pace.due(machine.clock.cycles());
    // Work charged in one piece can put the emulation far ahead of the wall clock: what it did
    // is shown at once, and again when its time has come.
    if (due - now > 2 * FRAME) show(machine);
    while (now < due && !controls.closed) {
      hear(machine, due);
      now = presenter_->now();
    }
    pace.catch_up(machine.clock.cycles(), now);
    show(machine);
  }
  take_up_speed(machine, now);
  if (stopped()) stay_paused(machine);
  arm(machine);
}

void PacedScreen::take_up_speed(const Machine& machine, WallTime now) {
  controls_.pace.take_up(machine.clock.cycles(), now);
}

void PacedScreen::stay_paused(Machine& machine) {
  // The run stands still, and so does its clock.
  while (stopped() && !controls_.closed) {
    if (changed()) show(machine);
    hear(machine, presenter_->now() + FRAME);
  }
  replay(machine);
  const WallTime now = presenter_->now();
  take_up_speed(machine, now);
  rebase(machine, now);
}

void PacedScreen::replay(Machine& machine) {
  if (!seeker_) return;
  // The recorded future follows the wall clock at the speed asked for, from the moment shown.
  Pace& pace = controls_.pace;
  const auto shown = [&] { return seeker_->shown(machine).clock.cycles(); };
  pace.take_up(shown(), presenter_->now());
  pace.rebase(shown(), presenter_->now());
  while (seeker_->away() && !controls_.closed) {
    hear(machine, presenter_->now() + FRAME);
    if (stopped()) {
      // Paused again on the way: the moments can be stepped through from here.
      while (stopped() && !controls_.closed) {
        if (changed()) show(machine);
        hear(machine, presenter_->now() + FRAME);
      }
      pace.rebase(shown(), presenter_->now());
      continue;
    }
    pace.take_up(shown(), presenter_->now());
    seeker_->follow(pace.at_max() ? Clock::NEVER : pace.moment_at(presenter_->now()), machine);
    show(machine);
  }
}

void PacedScreen::wait_for_key(Machine& machine) {
  waiting_ = true;
  show(machine);
  WallTime last = presenter_->now();
  while ((machine.keyboard.empty() || stopped()) && !controls_.closed) {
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
    if (changed()) show(machine);
  }
  waiting_ = false;
  ++pauses_;
  phase_began_ = machine.clock.cycles();
  take_up_speed(machine, last);
  rebase(machine, last);
  arm(machine);
}

}  // namespace pc
