#include "host/show/program_show.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "host/run/history.h"
#include "host/show/pc_keys.h"
#include "machine/font.h"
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

ProgramShow::ProgramShow(std::string title, std::string_view program, double speed, Highlighting marks, WallClock clock)
    : Show(speed, marks, std::move(clock)), title_(std::move(title)), program_(program) {}

void ProgramShow::show_run(ProgramRun& run) {
  const bool first = run_ == nullptr;
  run_ = &run;
  ended_ = false;
  waiting_ = false;
  if (!first) return;
  phase_began_ = run.machine().clock.cycles();
  begin();
}

void ProgramShow::keep(const History& history, ReplayListener* replays) {
  marks_ = &history.marks();
  seeker_ = std::make_unique<Seeker>(history, replays);
}

const Machine& ProgramShow::shown() const { return seeker_ ? seeker_->shown(run_->machine()) : run_->machine(); }

Highlighting ProgramShow::marked() const {
  return seeker_ && seeker_->away() ? without_compares(controls_.highlight) : controls_.highlight;
}

Status ProgramShow::status() const {
  const bool help = controls_.help;
  Status status{title_, speed_text(controls_.pace.wanted()), controls_.stands(), {}, {}, {},
                help,   help ? &help_picture_ : nullptr};
  if (run_ == nullptr) return status;
  const Machine& live = run_->machine();
  if (waiting_) status.prompt = live.keyboard.empty() ? "press a key" : "next key " + key_name(live.keyboard.next());
  // A moment of the past, and the end, show their own phase, time and counts: where the marks
  // put them; the live run knows where it stands.
  const bool away = seeker_ && seeker_->away();
  const Machine& moment = shown();
  tell_moment(status, program_, moment.clock,
              (away || ended_) && marks_ != nullptr
                  ? progress_.at(*marks_, moment.clock.cycles())
                  : progress_.in_phase(pauses_, waiting_, live.clock.cycles() - phase_began_),
              controls_.pace.wanted());
  if (seeker_ && (controls_.stands() || away)) status.position = seeker_->position(live);
  if (seeker_) status.timeline = seeker_->timeline(live);
  const Highlighting marks = marked();
  if (marks != Highlighting::Off && !help) {
    status.highlight = &highlight_;
    status.marked = marks;
  }
  return status;
}

std::vector<std::string> ProgramShow::help() const { return help_lines(status()); }

void ProgramShow::presenting(const Status& status) {
  highlight_.next(shown().video.bytes(), &latest_compare_);
  if (controls_.help) {
    help_picture_ = run_->machine().video;
    draw_help(help_lines(status), help_picture_);
  }
}

bool ProgramShow::advance(Until until) {
  Machine& machine = run_->machine();
  ProgramRun::Stop stop = run_->advance(until);
  while (stop == ProgramRun::Stop::KeyWait && answer_waits_) {
    if (machine.keyboard.empty()) machine.keyboard.press(Keyboard::ENTER);
    ++pauses_;
    phase_began_ = machine.clock.cycles();
    stop = run_->advance(until);
  }
  switch (stop) {
    case ProgramRun::Stop::End: ended_ = true; break;
    case ProgramRun::Stop::KeyWait: waiting_ = true; break;
    case ProgramRun::Stop::Frame: return true;
  }
  return false;
}

bool ProgramShow::run_to(std::uint64_t cycle) {
  // Every pause is shown, also one that a key typed ahead answers at once.
  return advance(Until{cycle, false, true});
}

bool ProgramShow::ready(WallTime passed) {
  Machine& machine = run_->machine();
  if (seeker_ && seeker_->away()) {
    // The recorded future follows the wall clock at the speed asked for, from the moment shown;
    // the live run's clock keeps time meanwhile while its pause waits.
    if (waiting_) machine.clock.pass(passed);
    const Pace& pace = controls_.pace;
    seeker_->follow(pace.at_max() ? Clock::NEVER : pace.moment_at(now()), machine);
    moved();
    if (seeker_->away()) return false;
    rebase();
  }
  if (waiting_) {
    // Waiting for a key, the PC's clock keeps time as any clock would.
    machine.clock.pass(passed);
    if (!pause_answered()) return false;
    rebase();
  }
  return true;
}

bool ProgramShow::pause_answered() {
  Machine& machine = run_->machine();
  if (machine.keyboard.empty()) return false;
  waiting_ = false;
  ++pauses_;
  phase_began_ = machine.clock.cycles();
  return true;
}

void ProgramShow::step() {
  Machine& machine = run_->machine();
  // From a moment of the past, a step is the next redraw of the history; past it, the live
  // run's next one.
  if (seeker_ && seeker_->away() && seeker_->go(Seek::Forward, machine)) return;
  // A single step ends with the drawing it ran into; at a pause, once a key answers it.
  if (!waiting_ || pause_answered()) advance(Until{Clock::NEVER, true, true});
}

void ProgramShow::act(const Input& input) {
  if (ended_) return;
  Machine& machine = run_->machine();
  // A key answers a pause at once, and a move through the history shows its moment.
  if (waiting_ || controls_.paused) frame_now();
  switch (input.kind) {
    case Input::Kind::Character: machine.keyboard.press(input.code); break;
    case Input::Kind::Extended:
      // While paused, the arrows, Home, End and the pages move through the run's history;
      // forward past it is one redraw more of the live run, as F6.
      if (const auto move = controls_.paused && seeker_ ? seek_of(input.code) : std::nullopt) {
        if (!seeker_->go(*move, machine)) controls_.hear({Input::Kind::Step});
        moved();
      } else {
        machine.keyboard.press_extended(input.code);
      }
      break;
    case Input::Kind::SeekTo:
      // The timeline's moments are the history's, the same as the keys move through; a click
      // while the run goes on stops it there.
      if (seeker_) {
        controls_.paused = true;
        controls_.step = false;
        seeker_->go_to(input.at, machine);
        moved();
      }
      break;
    default: break;
  }
}

}  // namespace pc
