#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "host/run/timeline.h"
#include "machine/machine.h"

namespace pc {

// Where a run's phases begin and end and where it waited for a key: what the timeline and the
// progress tell of a run. A history to seek in keeps them beside its moments; a run that keeps
// no moments (one at max whose waits are answered at once, over before anyone could seek)
// keeps these alone. Moments are named by point: the run's complete points (its updates of the
// picture) numbered from 0.
class RunMarks final : public Probe {
 public:
  // One wait for a key: the point the picture stood at, the cycles when the wait began and
  // ended, the key that ended it, and the cycles of the point.
  struct Pause {
    std::size_t point;
    std::uint64_t began, ended;
    std::uint8_t key;
    std::uint64_t point_cycles;
  };

  // A stretch of the run between two of its points, both included, with their cycles: the
  // generation of the records (to the first pause), the drawing of all the bars (from redraw 0
  // to the second pause), and each timed phase (between the program's readings of the clock).
  struct Phase {
    const char* name;
    std::size_t first, last;
    std::uint64_t first_cycles, last_cycles;
  };

  // `timed`: the names of the program's timed phases, in order.
  explicit RunMarks(std::vector<const char*> timed = {"sort"}) : Probe(Updates::Counted), timed_(std::move(timed)) {}

  void update_complete(const Machine& machine, Update what) override { updates_complete(machine, what, 1); }
  void updates_complete(const Machine& machine, Update, std::uint32_t count) override {
    if (points_ == 0) first_cycles_ = machine.clock.cycles();
    points_ += count;
    latest_ = {points_ - 1, machine.clock.cycles()};
  }
  void clock_read(const Machine&) override { readings_.push_back(latest_); }
  void key_wait(const Machine& machine) override;
  void key_taken(const Machine& machine) override;

  std::size_t points() const { return points_; }
  std::span<const Pause> pauses() const { return pauses_; }
  // The phases begun so far; the last may not have ended (its last point is then the latest).
  std::vector<Phase> phases() const;
  // The run so far along a line, `shown` the moment shown and `end` how far the run has got.
  Timeline timeline(std::uint64_t shown, std::uint64_t end) const;

 private:
  struct Mark {
    std::size_t point;
    std::uint64_t cycles;  // of the point
  };
  Mark at_pause(std::size_t p) const { return {pauses_[p].point, pauses_[p].point_cycles}; }

  std::vector<const char*> timed_;
  std::size_t points_ = 0;
  Mark latest_{0, 0};
  std::uint64_t first_cycles_ = 0;
  std::vector<Pause> pauses_;
  std::vector<Mark> readings_;  // the point the picture stood at, at each clock reading
};

}  // namespace pc
