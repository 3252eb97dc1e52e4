/*
 * Moves the moment a paused run shows, either by a jump (go, go_to) or by playing the recorded
 * past forward (follow). A move picks a point of the history and hands it to show, which rebuilds
 * it on the private view or, for the latest point, drops back to the live machine. A jump first
 * ends a replay under way; follow keeps it open from call to call until the live run is reached.
 */
#include "host/run/seeker.h"

#include <algorithm>
#include <cstdio>

#include "program/cost_model.h"

namespace pc {

std::size_t Seeker::current() const { return point_ ? *point_ : history_.size() - 1; }

void Seeker::show(std::size_t point, const Machine& live) {
  // Written as a sum so that an empty history works too: size() - 1 wraps to the largest value,
  // adding 1 gives 0, and the live run is shown.
  if (point + 1 >= history_.size()) {
    point_.reset();  // the latest point is the live run's picture
    return;
  }
  view_.clock.start_at(live.clock.start_micros());
  view_.clock.set_source(live.clock.source());
  history_.rebuild(point, view_);
  // Where the program read its clock, at a timed phase's start or end, the moment counts what
  // the phase did up to the reading, after the picture's last update too, as its statistics do.
  if (const Tallies* read = history_.reading_at(point)) view_.clock.restore(view_.clock.cycles(), *read);
  point_ = point;
}

void Seeker::end_replay() {
  // replaying_ is set only once follow has found a listener, so replays_ needs no check here.
  if (replaying_) replays_->replay_over();
  replaying_ = false;
}

bool Seeker::go(Seek seek, const Machine& live) {
  // Done before show moves the view's clock: a listener such as Sound makes its samples up to that
  // clock when told the replay is over.
  end_replay();
  if (history_.size() == 0) return seek != Seek::Forward;
  const std::size_t at = current();
  const std::uint64_t redraws = history_.redraws_at(at);
  std::optional<std::size_t> to;
  switch (seek) {
    case Seek::Back:
      to = redraws == 0 ? std::optional<std::size_t>(0) : history_.point_of({Moment::Kind::Redraw, redraws - 1});
      break;
    case Seek::Forward:
      if (!away()) return false;
      to = history_.point_of({Moment::Kind::Redraw, redraws + 1});
      // The live run's own redraw is shown as the live run, with the work counted since.
      if (!to || history_.redraws_at(*to) == live.clock.tally(Tally::Redraws)) to = history_.size() - 1;
      break;
    case Seek::SecondBack:
    case Seek::SecondForward: {
      const std::uint64_t cycles = history_.cycles_at(at);
      // Cycles are unsigned: within the first second a step back stops at 0 instead of wrapping.
      const std::uint64_t target = seek == Seek::SecondForward ? cycles + Clock::HZ
                                   : cycles > Clock::HZ        ? cycles - Clock::HZ
                                                               : 0;
      to = history_.point_of({Moment::Kind::Cycle, target});
      if (!to) to = history_.size() - 1;
      break;
    }
    case Seek::PhaseStart:
    case Seek::PhaseEnd: {
      const auto phases = history_.phases();
      std::size_t p = 0;
      while (p + 1 < phases.size() && phases[p + 1].first <= at) ++p;
      // With phases at points 0 to 40 and 40 to 90, the start asked for at 60 gives 40, and asked
      // again at 40 gives 0.
      if (seek == Seek::PhaseStart) to = at == phases[p].first && p > 0 ? phases[p - 1].first : phases[p].first;
      else to = at == phases[p].last && p + 1 < phases.size() ? phases[p + 1].last : phases[p].last;
      break;
    }
  }
  show(to.value_or(at), live);
  return true;
}

std::size_t Seeker::point_at(std::uint64_t cycle) const {
  return history_.point_of({Moment::Kind::Cycle, cycle}).value_or(history_.size() - 1);
}

bool Seeker::go_to(std::uint64_t cycle, const Machine& live) {
  end_replay();
  show(point_at(cycle), live);
  return away();
}

bool Seeker::follow(std::uint64_t cycle, const Machine& live) {
  const std::size_t point = point_at(cycle);
  if (replays_ != nullptr && away()) {
    if (!replaying_) replays_->replay_from(view_);
    replaying_ = true;
    for (std::size_t passed = current() + 1; passed <= point; ++passed) {
      const std::optional<std::uint16_t> bar = history_.bar_at(passed);
      if (!bar) continue;
      // The clock is set before the listener is told, since that is where it reads the redraw's
      // time; the picture is rebuilt just once, by show.
      view_.clock.restore(history_.cycles_at(passed), history_.tallies_at(passed));
      replays_->replayed(*bar);
    }
  }
  show(point, live);
  if (!away()) end_replay();
  return away();
}

std::string Seeker::position(const Machine& live) const {
  if (history_.size() == 0) return {};
  const Machine& shown = this->shown(live);
  char text[64];
  std::snprintf(text, sizeof text, "redraw %llu at %.2f s ",
                static_cast<unsigned long long>(shown.clock.tally(Tally::Redraws)),
                static_cast<double>(shown.clock.cycles()) / static_cast<double>(Clock::HZ));
  std::string line = text;
  // The phases so far, the one shown in brackets.
  const std::size_t at = current();
  const auto phases = history_.phases();
  for (std::size_t p = 0; p < phases.size(); ++p) {
    // A point shared by two phases counts as the later one's, as in go, and a point in a gap
    // between phases as the earlier one's.
    const bool here = phases[p].first <= at && (p + 1 == phases.size() || at < phases[p + 1].first);
    line.append(" ").append(here ? "[" : "").append(phases[p].name).append(here ? "]" : "");
  }
  return line;
}

Timeline Seeker::timeline(const Machine& live) const {
  // The end is the live clock's, so the line keeps its full length while a past moment is shown.
  return history_.marks().timeline(shown(live).clock.cycles(), live.clock.cycles());
}

}  // namespace pc
