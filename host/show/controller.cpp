#include "host/show/controller.h"

#include <algorithm>
#include <utility>

namespace pc {

Show::Show(double speed, Highlighting marks, WallClock clock) : controls_(speed, marks), clock_(std::move(clock)) {}

void Show::begin() {
  last_frame_ = now();
  next_frame_ = last_frame_;
  rebase();
}

void Show::rebase() {
  const WallTime at = now();
  controls_.pace.take_up(shown_cycles(), at);
  controls_.pace.rebase(shown_cycles(), at);
}

void Show::choose_speed(double speed) { controls_.pace.choose(speed); }

void Show::hear(const Input& input) {
  const bool was_stopped = controls_.stopped();
  if (controls_.hear(input)) act(input);
  if (controls_.stopped() != was_stopped || controls_.step) {
    // Stopped or going on, the pace starts again from here: the time stood still is no lag.
    rebase();
    frame_now();
  }
}

void Show::frame_now() { next_frame_ = std::min(next_frame_, now()); }

void Show::hold() {
  last_frame_ = now();
  next_frame_ = last_frame_ + Pace::FRAME;
  rebase();
}

void Show::frame(WallTime budget) {
  const WallTime at = now();
  const WallTime passed = at - last_frame_;
  last_frame_ = at;
  next_frame_ = at + Pace::FRAME;
  shown_at_once_ = false;
  if (over() || ended()) return;
  if (controls_.stopped()) {
    // Paused, its clock stands still, and so does the pace.
    rebase();
    return;
  }
  if (std::exchange(controls_.step, false)) {
    // A single step, shown, then stopped again.
    step();
    controls_.paused = true;
    moved();
    rebase();
    shown_at_once_ = true;
    return;
  }
  if (!ready(passed)) return;
  controls_.pace.take_up(shown_cycles(), at);
  if (controls_.pace.at_max()) run_at_max(budget);
  else run_paced();
  shown_at_once_ = waiting() || ended();
}

void Show::run_at_max(WallTime budget) {
  // As much emulated time as the budget takes, in as few runs as the pace kept allows.
  Pace& pace = controls_.pace;
  const WallTime began = now();
  for (;;) {
    const WallTime start = now();
    const std::uint64_t from = shown_cycles();
    const bool more = run_to(from + pace.cycles_within(began + budget - start));
    pace.ran(shown_cycles() - from, now() - start);
    if (!more || now() - began >= budget) break;
  }
  if (!waiting()) next_frame_ = now();
  if (!ended()) moved();
}

void Show::run_paced() {
  Pace& pace = controls_.pace;
  const WallTime at = now();
  pace.catch_up(shown_cycles(), at);
  if (std::exchange(ahead_, false)) {
    // Shown at once, what the run did is shown again when its time has come.
    moved();
    next_frame_ = std::max(at, pace.due(shown_cycles()));
    return;
  }
  // The run goes on to the moment the next frame is due at, and is shown when that has come.
  const std::uint64_t paced = pace.moment_at(at + Pace::FRAME);
  if (paced > shown_cycles()) {
    run_to(paced);
    if (!ended()) moved();
  }
  const WallTime due = pace.due(shown_cycles());
  // Work charged in one piece can put the run far ahead of the wall clock: what it did is
  // shown at once, and again when its time has come.
  ahead_ = due - at > 2 * Pace::FRAME;
  next_frame_ = ahead_ ? at : std::max(at, due);
}

bool Show::changed() const { return moved_ || status() != presented_ || lit(); }

const Status& Show::present() {
  moved_ = false;
  presented_ = status();
  presenting(presented_);
  return presented_;
}

}  // namespace pc
