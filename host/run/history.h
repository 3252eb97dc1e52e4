#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "host/run/moment.h"
#include "host/run/run_marks.h"
#include "machine/machine.h"
#include "program/bar_watcher.h"
#include "program/cost_model.h"

namespace pc {

// The history of a run, from which any of its moments is shown again bit for bit: each complete
// point (each update of the picture) with the clock's cycles and counters, the whole video
// memory and the console at a keyframe every so many points and at every point that is not a
// bar redraw, and between them the one column each redraw left, which its bar's key tells
// whole: a redraw lights the column from its bar's top down and clears it above. A keyframe also
// keeps the bar each column holds, so that a moment is rebuilt from the keyframe at or before it
// and the last redraw of each column since, of which only the rows between the keyframe's bar
// and the redraw's are written: a few microseconds, where a keyframe copied every few hundred redraws would cost the
// recording more than all the rest of it. The keys answered at the pauses and the emulated time
// waited there are kept too: they are all of the run's history that does not follow from its
// program and its start.
class History final : public Probe, public sorttest::BarWatcher {
 public:
  static constexpr std::size_t KEYFRAME_EVERY = 1024;

  using Pause = RunMarks::Pause;
  using Phase = RunMarks::Phase;

  // `timed`: the names of the program's timed phases, in order.
  explicit History(std::vector<const char*> timed = {"sort"}) : marks_(std::move(timed)) {}

  void bar_plotted(std::uint16_t slot, const sorttest::Record& record) override;
  void clock_read(const Machine& machine) override;
  void update_complete(const Machine& machine, Update what) override;
  void key_wait(const Machine& machine) override { marks_.key_wait(machine); }
  void key_taken(const Machine& machine) override { marks_.key_taken(machine); }

  std::size_t size() const { return points_.size(); }
  std::uint64_t cycles_at(std::size_t point) const {
    return keyframes_[points_[point].keyframe].cycles + points_[point].cycles;
  }
  Tallies tallies_at(std::size_t point) const;
  std::uint64_t redraws_at(std::size_t point) const;
  // The key's value of the bar a point redrew; none for a point that is no bar redraw.
  std::optional<std::uint16_t> bar_at(std::size_t point) const;
  // The counts when the program first read its clock with the picture standing at `point`
  // (where a timed phase starts or ends); null where it never did.
  const Tallies* reading_at(std::size_t point) const;
  // Where its phases and pauses fall.
  const RunMarks& marks() const { return marks_; }
  std::span<const Pause> pauses() const { return marks_.pauses(); }
  std::vector<Phase> phases() const { return marks_.phases(); }
  // The point that shows `moment` by the rule of --screenshot-at, or none when the run has not
  // got that far.
  std::optional<std::size_t> point_of(const Moment& moment) const;
  // Makes `view` stand as the run stood at `point`: its video memory, console, video mode and
  // clock (cycles and counters; its start and source are the view's own).
  void rebuild(std::size_t point, Machine& view) const;
  // What the history holds in memory, in bytes.
  std::size_t bytes() const;

 private:
  static constexpr std::uint16_t NO_COLUMN = 0xffff;
  using Delta = std::uint32_t;
  static constexpr std::uint64_t MOST = std::numeric_limits<Delta>::max();

  // The cycles and counters are counted from their keyframe's, which keeps a point small; a
  // point whose counts do not fit is a keyframe itself.
  struct Point {
    Delta cycles;
    std::array<Delta, TALLY_SLOTS> tallies;
    std::uint32_t keyframe;  // the keyframe at or before this point
    std::uint16_t column;    // the column a redraw left, or NO_COLUMN at a keyframe
    std::uint16_t bar;       // the key's value of the bar redrawn, or NO_COLUMN
  };
  // What each pixel column holds: the first lit row of the bar a redraw left there, every row
  // above it clear, or UNKNOWN_COLUMN where something else may have drawn since.
  static constexpr std::uint8_t UNKNOWN_COLUMN = 0;
  using Columns = std::array<std::uint8_t, VideoMemory::WIDTH>;

  struct Keyframe {
    std::size_t point;
    std::uint64_t cycles;
    Tallies tallies;
    VideoMemory::Bytes video;
    Columns columns;  // as the video memory holds them
    Console::State console;
    std::uint8_t mode;
  };

  // The cycle a redraw's drawing began at: a frame due after it shows the redraw whole.
  std::uint64_t drawing_began(std::size_t point) const;

  std::uint64_t tally_at(std::size_t point, Tally tally) const {
    const auto t = static_cast<std::size_t>(tally);
    return keyframes_[points_[point].keyframe].tallies[t] + points_[point].tallies[t];
  }

  std::deque<Point> points_;        // never moved as it grows
  std::deque<Keyframe> keyframes_;  // never moved as it grows

  RunMarks marks_;
  std::vector<std::pair<std::size_t, Tallies>> readings_;  // the point and the counts at each clock reading
  Columns columns_{};                                      // as the latest point left them
  std::uint16_t column_ = NO_COLUMN;                       // the bar plotted in the drawing under way
  std::uint16_t bar_ = NO_COLUMN;                          //   and its key's value
};

}  // namespace pc
