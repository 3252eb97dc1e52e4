#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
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
// cycles and counters themselves are kept every so many points. A keyframe, every many more, at
// a mode set, at a character whose effect is more than one cell and where a rebuild would have
// many rows to rewrite, keeps the bar each column holds, the bytes of only the byte columns
// where a column holds something else, the console and the video mode. A moment is rebuilt from the keyframe at or
// before it: the redraws since, of which only the last of each column counts, and the characters' cells; the picture is
// drawn from the columns once, where the first character comes or at the end, and after a character only the rows that
// change are written. The keys answered at the pauses and the emulated time waited there are kept too: they are all of
// the run's history that does not follow from its program and its start.
class History final : public Probe, public sorttest::BarWatcher {
 public:
  static constexpr std::size_t KEYFRAME_EVERY = 2048;  // a keyframe at every KEYFRAME_EVERY-th point
  static constexpr std::size_t COUNTS_EVERY = 128;     // the cycles and counters kept whole

  using Pause = RunMarks::Pause;
  using Phase = RunMarks::Phase;

  // `timed`: the names of the program's timed phases, in order.
  explicit History(std::vector<const char*> timed = {"sort"}) : marks_(std::move(timed)) {}

  void bar_plotted(std::uint16_t slot, const sorttest::Record& record) override;
  void clock_read(const Machine& machine) override;
  void update_complete(const Machine& machine, Update what) override;
  void key_wait(const Machine& machine) override { marks_.key_wait(machine); }
  void key_taken(const Machine& machine) override { marks_.key_taken(machine); }

  std::size_t size() const { return size_; }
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

  // A byte column: the eight pixel columns of one byte of a pixel row, over all the rows.
  static constexpr std::size_t BYTE_COLUMNS = VideoMemory::BYTES_PER_ROW;
  static bool holds_bars(const Columns& columns, std::size_t byte_column);
  // After a character a rebuild writes the rows each redraw changes itself, not the picture
  // whole from its columns: a keyframe comes before they are more than a picture's bytes.
  static constexpr std::size_t ROWS_REWRITTEN_AT_MOST = VideoMemory::HEIGHT * VideoMemory::BYTES_PER_ROW;

  struct Keyframe {
    std::size_t point;
    Columns columns;        // as the video memory holds them
    std::size_t kept_from;  // in kept_bytes_: the bytes of each byte column not all bars, in order
    std::uint32_t console;  // in consoles_
    std::uint8_t mode;
  };

  const Keyframe& keyframe_at(std::size_t point) const;
  // Out of line, as the steps not taken lately and the points that are no plain redraw: a
  // plain redraw's path stays short.
  [[gnu::noinline]] void keep_keyframe(const Machine& machine, std::size_t at);
  // Draws the picture that `columns` make, with the bytes the keyframe kept where a column
  // holds no bar (a column holding none now held none at the keyframe either).
  void draw_columns(const Keyframe& key, const Columns& columns, std::uint8_t* memory) const;
  // The points in blocks allocated whole: a run's points grow in a few large allocations, and
  // the points from a keyframe or a kept count to the next lie in one block.
  static constexpr std::size_t POINTS_PER_BLOCK = KEYFRAME_EVERY * 8;
  static_assert(POINTS_PER_BLOCK % COUNTS_EVERY == 0);
  Point point_at(std::size_t point) const { return blocks_[point / POINTS_PER_BLOCK][point % POINTS_PER_BLOCK]; }
  // The points from `first` to `end` - 1, which lie in one block.
  std::span<const Point> points_from(std::size_t first, std::size_t end) const {
    if (first == end) return {};
    return {blocks_[first / POINTS_PER_BLOCK].get() + first % POINTS_PER_BLOCK, end - first};
  }
  void add(Point point);

  Counts counts_at(std::size_t point) const;
  // The first point from which `reached` holds of its counts (it holds from some point on), or
  // size() where none.
  template <typename Reached>
  std::size_t first_counted(Reached reached) const;
  // What a character point did, or KEYFRAMED where it did more than one cell.
  Point character(const Machine& machine) const;
  // The clock's step since the point before, named, the latest counts made the clock's.
  std::uint32_t step_to(const Machine& machine);
  // A step not taken lately: its index, a new one for a step never taken, or STEPS.
  [[gnu::noinline]] std::uint32_t name(const Counts& step);
  // The point of the bar redrawn, the column it left made the bar's.
  Point redrawn(std::uint16_t column, std::uint16_t bar);
  // What a point that is no plain redraw was, and whether it is a keyframe: characters, mode
  // sets, drawings of no bar, and the redraws after a character.
  [[gnu::noinline]] std::pair<Point, bool> told_apart(const Machine& machine, Update what, std::size_t at);
  // The cycle a redraw's drawing began at: a frame due after it shows the redraw whole.
  std::uint64_t drawing_began(std::size_t point) const;
  std::uint64_t tally_at(std::size_t point, Tally tally) const {
    return counts_at(point).tallies[static_cast<std::size_t>(tally)];
  }

  std::vector<std::unique_ptr<Point[]>> blocks_;  // of the points, each never moved
  std::size_t size_ = 0;                          // the points kept
  std::deque<KeptCounts> counts_;                 // at every COUNTS_EVERY-th point and where a step is unnamed
  std::vector<Counts> steps_;                     // the distinct steps, named by their index
  std::unordered_map<Counts, std::uint32_t, CountsHash> named_;  // each step's index
  // Most points take one of the steps taken lately: these find it by its cycles alone, before
  // the counters are hashed.
  std::array<std::uint32_t, 32> recent_steps_{};
  std::deque<Keyframe> keyframes_;        // never moved as it grows
  std::vector<std::uint8_t> kept_bytes_;  // the keyframes' byte columns not all bars
  std::deque<Console::State> consoles_;   // the distinct consoles of the keyframes, in order

  RunMarks marks_;
  std::vector<std::pair<std::size_t, Tallies>> readings_;  // the point and the counts at each clock reading
  Columns columns_{};                                      // as the latest point left them
  Counts latest_;                                          //   and the clock
  Console::State console_;                                 //   and the console
  // The rows a rebuild rewrites from the first character since the keyframe; none before it.
  std::optional<std::size_t> rows_rewritten_;
  std::uint16_t column_ = NO_COLUMN;  // the bar plotted in the drawing under way
  std::uint16_t bar_ = NO_COLUMN;     //   and its key's value
};

}  // namespace pc
