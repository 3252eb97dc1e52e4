#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/run/moment.h"
#include "host/run/run_marks.h"
#include "machine/machine.h"
#include "program/bar_watcher.h"
#include "program/cost_model.h"

namespace pc {

// The history of a run, from which any of its moments is shown again bit for bit. Each complete
// point (each update of the picture) keeps four bytes: the column a redraw left and its bar's
// key, which tell the column whole (a redraw lights it from its bar's top down and clears it
// above), or the cell a character drew, or where the cursor went; and the clock's step from the
// point before, as an index into the few distinct steps (cycles and counters) the run takes. The
// cycles and counters themselves are kept every so many points, the whole video memory, the
// console and the bar each column holds at a keyframe every many more and at a mode set, or at
// a character whose effect is more than one cell. A moment is rebuilt from the keyframe at or
// before it: the redraws since, of which only the last of each column before each character is
// drawn, and of it only the rows between the bar the column held and the redraw's, and the
// characters' cells. The keys answered at the pauses and the emulated time waited there are
// kept too: they are all of the run's history that does not follow from its program and its
// start.
class History final : public Probe, public sorttest::BarWatcher {
 public:
  static constexpr std::size_t KEYFRAME_EVERY = 2048;
  static constexpr std::size_t COUNTS_EVERY = 128;  // the cycles and counters kept whole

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
  std::uint64_t cycles_at(std::size_t point) const { return counts_at(point).cycles; }
  Tallies tallies_at(std::size_t point) const { return counts_at(point).tallies; }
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
  // A point in four bytes: what it drew in the low 20, its step in the high 12.
  using Point = std::uint32_t;
  static constexpr std::uint16_t NO_COLUMN = 0xffff;
  // Below WIDTH the column a redraw left, with its bar's key's value; else what the point was.
  static constexpr std::uint32_t KEYFRAMED = 1023;  // kept whole by a keyframe
  static constexpr std::uint32_t CELL = 1022;       // a character drawn at the cursor, and the code
  static constexpr std::uint32_t CURSOR = 1021;     // the cursor moved alone, to column and row
  static constexpr std::uint32_t STEPS = 4095;      // the steps a point can name; STEPS itself
                                                    // is kept by its counts
  static constexpr Point point_of(std::uint32_t what, std::uint32_t value, std::uint32_t step) {
    return what | value << 10 | step << 20;
  }
  static constexpr std::uint32_t what_of(Point point) { return point & 1023u; }
  static constexpr std::uint32_t value_of(Point point) { return point >> 10 & 1023u; }
  static constexpr std::uint32_t step_of(Point point) { return point >> 20; }

  // The clock as it stood at a point, and the step from the one before.
  struct Counts {
    std::uint64_t cycles = 0;
    Tallies tallies{};
    friend bool operator==(const Counts&, const Counts&) = default;
  };
  struct CountsHash {
    std::size_t operator()(const Counts& counts) const {
      std::uint64_t hash = counts.cycles;
      for (const std::uint64_t tally : counts.tallies) hash = hash * 0x9e3779b97f4a7c15u + tally;
      return static_cast<std::size_t>(hash ^ hash >> 29);
    }
  };
  struct KeptCounts {
    std::size_t point;
    Counts counts;
  };
  // What each pixel column holds: the first lit row of the bar a redraw left there, every row
  // above it clear, or UNKNOWN_COLUMN where something else may have drawn since.
  static constexpr std::uint8_t UNKNOWN_COLUMN = 0;
  using Columns = std::array<std::uint8_t, VideoMemory::WIDTH>;

  struct Keyframe {
    std::size_t point;
    VideoMemory::Bytes video;
    Columns columns;  // as the video memory holds them
    Console::State console;
    std::uint8_t mode;
  };

  Counts counts_at(std::size_t point) const;
  // The first point from which `reached` holds of its counts (it holds from some point on), or
  // size() where none.
  template <typename Reached>
  std::size_t first_counted(Reached reached) const;
  // What a character point did, or KEYFRAMED where it did more than one cell.
  Point character(const Machine& machine) const;
  std::uint32_t step_for(const Counts& step);
  // The cycle a redraw's drawing began at: a frame due after it shows the redraw whole.
  std::uint64_t drawing_began(std::size_t point) const;
  std::uint64_t tally_at(std::size_t point, Tally tally) const {
    return counts_at(point).tallies[static_cast<std::size_t>(tally)];
  }

  std::deque<Point> points_;       // never moved as it grows
  std::deque<KeptCounts> counts_;  // at every COUNTS_EVERY-th point and where a step is unnamed
  std::vector<Counts> steps_;      // the distinct steps, named by their index
  std::unordered_map<Counts, std::uint32_t, CountsHash> named_;  // each step's index
  std::deque<Keyframe> keyframes_;                               // never moved as it grows

  RunMarks marks_;
  std::vector<std::pair<std::size_t, Tallies>> readings_;  // the point and the counts at each clock reading
  Columns columns_{};                                      // as the latest point left them
  Counts latest_;                                          //   and the clock
  Console::State console_;                                 //   and the console
  std::uint16_t column_ = NO_COLUMN;                       // the bar plotted in the drawing under way
  std::uint16_t bar_ = NO_COLUMN;                          //   and its key's value
};

}  // namespace pc
