#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "host/run/headless.h"
#include "host/run/history.h"
#include "host/run/timeline.h"
#include "machine/machine.h"

namespace pc {

// The moves through a run while it is paused: a redraw back or forward, a second of emulated
// time back or forward, the start or the end of the phase shown (again: of the phase before or
// after).
enum class Seek : std::uint8_t { Back, Forward, SecondBack, SecondForward, PhaseStart, PhaseEnd };

// Told of a replay of the run's past: where it starts, on a view whose clock stands at the moment
// shown; each bar redraw it passes, with the view's clock at the redraw and the key's value of
// the bar; and its end, at the live run or at a move elsewhere.
class ReplayListener {
 public:
  virtual ~ReplayListener() = default;
  virtual void replay_from(const Machine& view) = 0;
  virtual void replayed(std::uint16_t key_value) = 0;
  virtual void replay_over() = 0;
};

// What a paused run shows: the live machine, or a moment of its history rebuilt on a view of
// its own, so that the live run is never touched. Playing on from a moment replays the
// recorded future on the view until it reaches the live run.
class Seeker {
 public:
  // `replays`, when given, is told of each replay.
  explicit Seeker(const History& history, ReplayListener* replays = nullptr) : history_(history), replays_(replays) {}

  // Moves the moment shown; answers false for a move forward past the history, which is the
  // live run's to make.
  bool go(Seek seek, const Machine& live);
  // Shows the moment at `cycle` of the recorded run, or the live run when that is where it has
  // got, replaying the redraws on the way; answers whether a moment of the past is still shown.
  bool follow(std::uint64_t cycle, const Machine& live);
  // The same as a move: the moment at `cycle` at once (a click on the timeline), no replay on
  // the way.
  bool go_to(std::uint64_t cycle, const Machine& live);
  bool away() const { return point_.has_value(); }
  const Machine& shown(const Machine& live) const { return away() ? view_ : live; }
  // The moment shown and the phases so far, the one shown in brackets:
  // "redraw 700 at 4.52 s  generation drawing [sort]".
  std::string position(const Machine& live) const;
  // The run so far along a line: the moment shown, the live run's cycles and the phases.
  Timeline timeline(const Machine& live) const;

 private:
  std::size_t current() const;
  // The point that shows the moment at `cycle`, or the latest.
  std::size_t point_at(std::uint64_t cycle) const;
  void show(std::size_t point, const Machine& live);
  void end_replay();

  const History& history_;
  EnterScreen screen_;
  Machine view_{screen_};
  std::optional<std::size_t> point_;  // the moment shown; none for the live run
  ReplayListener* replays_;
  bool replaying_ = false;
};

}  // namespace pc
