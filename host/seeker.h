#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "host/history.h"
#include "host/screens/headless.h"
#include "host/timeline.h"
#include "machine/machine.h"

namespace pc {

// The moves through a run while it is paused: a redraw back or forward, a second of emulated
// time back or forward, the start or the end of the phase shown (again: of the phase before or
// after).
enum class Seek : std::uint8_t { Back, Forward, SecondBack, SecondForward, PhaseStart, PhaseEnd };

// What a paused run shows: the live machine, or a moment of its history rebuilt on a view of
// its own, so that the live run is never touched. Playing on from a moment replays the
// recorded future on the view until it reaches the live run.
class Seeker {
 public:
  explicit Seeker(const History& history) : history_(history) {}

  // Moves the moment shown; answers false for a move forward past the history, which is the
  // live run's to make.
  bool go(Seek seek, const Machine& live);
  // Shows the moment at `cycle` of the recorded run, or the live run when that is where it has
  // got; answers whether a moment of the past is still shown.
  bool follow(std::uint64_t cycle, const Machine& live);
  bool away() const { return point_.has_value(); }
  const Machine& shown(const Machine& live) const { return away() ? view_ : live; }
  // The moment shown and the phases so far, the one shown in brackets:
  // "redraw 700 at 4.52 s  generation drawing [sort]".
  std::string position(const Machine& live) const;
  // The run so far along a line: the moment shown, the live run's cycles and the phases.
  Timeline timeline(const Machine& live) const;

 private:
  std::size_t current() const;
  void show(std::size_t point, const Machine& live);

  const History& history_;
  EnterScreen screen_;
  Machine view_{screen_};
  std::optional<std::size_t> point_;  // the moment shown; none for the live run
};

}  // namespace pc
