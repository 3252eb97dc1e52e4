#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "host/run/headless.h"
#include "machine/machine.h"
#include "program/bar_display.h"
#include "program/cost_model.h"
#include "program/driver.h"
#include "program/work_area.h"

// The tight floors: each program's own work and nothing else. The same records generated, the
// same first drawing, build and sort with the same redraws written as changed rows into a bare
// buffer, and the same counts and cycles kept in locals. What the floors share is here; each
// floor's own steps are in tight_floors.cpp.
namespace tight_floor {

// What a floor leaves: its counts, and the cycles of each of its phases after the first drawing
// (the build, when the program has one, and the sort).
struct Result {
  pc::Tallies tallies{};
  std::array<std::uint64_t, 2> phase_cycles{};
  std::size_t phases = 0;
};

// The memory a floor works in, made once and kept from one run to the next: the records, the
// bare 16 KiB buffer and the first lit row of each column's bar (0 where none is drawn yet).
// What a real run of the program did up to its sort's end, seen by an instrument that hears no
// update: the video memory before its first drawing and at the sort's end, its counts there and
// the cycles of its timed phases.
struct Seen {
  pc::VideoMemory::Bytes before_drawing{};
  pc::VideoMemory::Bytes at_sort_end{};
  pc::Tallies tallies{};
  std::array<std::uint64_t, 2> phase_cycles{};
  std::size_t phases = 0;
};
Seen see_run(const sorttest::ProgramDescription& program);

struct Memory {
  explicit Memory(const sorttest::ProgramDescription& program);
  // The records generated again and the buffer as the run's stood before its first drawing.
  void start();

  const Seen run;
  pc::EnterScreen screen;  // the generator's machine is never run
  pc::Machine machine{screen};
  std::unique_ptr<sorttest::WorkArea> area;
  pc::VideoMemory::Bytes video{};
  std::array<std::uint8_t, sorttest::SCREEN_WIDTH> shown{};
};

// Where a bar of each key value is lit from, and the pixels its redraw is charged for.
struct BarShape {
  std::uint8_t lit_from;
  std::uint8_t pixels;  // 200 or 201, less the 200 added back when charged
};
inline const std::array<BarShape, sorttest::KEY_VALUES> BAR_SHAPES = [] {
  std::array<BarShape, sorttest::KEY_VALUES> shapes{};
  for (std::uint16_t value = 0; value < sorttest::KEY_VALUES; ++value) {
    const sorttest::BarRows rows = sorttest::bar_rows(value);
    shapes[value] = {rows.lit_from, static_cast<std::uint8_t>(rows.pixels - sorttest::SCREEN_HEIGHT)};
  }
  return shapes;
}();

// Sets (`lit`) or clears the pixel of `column` in rows `first` to `end` - 1 of `video`.
[[gnu::noinline]] void write_column_rows(std::uint8_t* video, std::uint16_t column, int first, int end, bool lit);

// The operations a floor's steps are made of, each charging what the run's charges, every write
// of a shown slot redrawing it. Every step inlines into the floor's run, so that its counters
// stay in registers.
class Floor {
 public:
  explicit Floor(Memory& memory) : records_(memory.area->records), video_(memory.video), shown_(memory.shown) {}

  [[gnu::always_inline]] void charge(const pc::Cost& cost, std::uint64_t count = 1) {
    tallies_[cost.tally.index()] += count;
    cycles_ += cost.cycles * count;
  }
  std::uint16_t key(std::uint16_t slot) const { return sorttest::key_number(records_[slot]); }
  const sorttest::Record& record(std::uint16_t slot) const { return records_[slot]; }
  // Whether the key of slot a is below the key of slot b, charged as `cost`.
  [[gnu::always_inline]] bool less(std::uint16_t a, std::uint16_t b, const pc::Cost& cost) {
    charge(cost);
    return key(a) < key(b);
  }
  [[gnu::always_inline]] void exchange(std::uint16_t a, std::uint16_t b) {
    charge(pc::cost::RECORD_EXCHANGE);
    std::swap(records_[a], records_[b]);
    redraw(a);
    redraw(b);
  }
  [[gnu::always_inline]] void copy(std::uint16_t source, std::uint16_t target) {
    charge(pc::cost::RECORD_COPY);
    records_[target] = records_[source];
    redraw(target);
  }
  // A record stored where it is not shown: not redrawn.
  [[gnu::always_inline]] void store(sorttest::Record& target, const sorttest::Record& value) {
    charge(pc::cost::RECORD_STORE);
    target = value;
  }
  sorttest::Record& slot_record(std::uint16_t slot) { return records_[slot]; }

  // The bar of `slot` drawn again from its record: only the rows between its old and its new top
  // written, or the whole column where no bar was drawn yet; charged for both lines whole.
  [[gnu::always_inline]] void redraw(std::uint16_t slot) {
    const BarShape bar = BAR_SHAPES[sorttest::key_value(records_[slot])];
    charge(pc::cost::BAR_REDRAW);
    charge(pc::cost::PIXEL_WRITE, std::uint64_t{bar.pixels} + sorttest::SCREEN_HEIGHT);
    const std::uint8_t shown = shown_[slot];
    shown_[slot] = bar.lit_from;
    if (bar.lit_from == shown) return;
    if (shown == 0) [[unlikely]] {
      write_rows<false>(slot, 0, bar.lit_from);
      write_rows<true>(slot, bar.lit_from, sorttest::SCREEN_HEIGHT);
    } else if (bar.lit_from < shown) {
      write_rows<true>(slot, bar.lit_from, shown);
    } else {
      write_rows<false>(slot, shown, bar.lit_from);
    }
  }

  // Slots 639 down to 2 drawn as the run draws them, a byte of eight columns at a time, and
  // charged as their redraws; columns 0 and 1 left as they are.
  [[gnu::always_inline]] void first_drawing() {
    constexpr std::uint16_t FIRST_DRAWN = 2;
    constexpr std::size_t ROW_BYTES = pc::VideoMemory::BYTES_PER_ROW;
    // For each row, the columns whose bar is lit from that row down.
    std::array<std::array<std::uint8_t, ROW_BYTES>, sorttest::SCREEN_HEIGHT> lit_from_row{};
    for (std::uint16_t slot = FIRST_DRAWN; slot <= sorttest::SORT_LAST; ++slot) {
      const BarShape bar = BAR_SHAPES[sorttest::key_value(records_[slot])];
      charge(pc::cost::BAR_REDRAW);
      charge(pc::cost::PIXEL_WRITE, std::uint64_t{bar.pixels} + sorttest::SCREEN_HEIGHT);
      shown_[slot] = bar.lit_from;
      lit_from_row[bar.lit_from][slot >> 3] |= pc::VideoMemory::mask_of(slot);
    }
    constexpr std::uint8_t LEFT_AS_THEY_ARE = 0xC0;  // columns 0 and 1, in the row's first byte
    std::array<std::uint8_t, ROW_BYTES> lit{};
    for (std::uint16_t row = 0; row < sorttest::SCREEN_HEIGHT; ++row) {
      std::uint8_t* bytes = video_.data() + pc::VideoMemory::offset_of(0, row);
      for (std::size_t i = 0; i < ROW_BYTES; ++i) lit[i] |= lit_from_row[row][i];
      bytes[0] = static_cast<std::uint8_t>((bytes[0] & LEFT_AS_THEY_ARE) | lit[0]);
      std::copy(lit.begin() + 1, lit.end(), bytes + 1);
    }
  }

  // Ends a phase of the floor after the first drawing: its cycles are kept for the check.
  void end_phase() {
    result_.phase_cycles[result_.phases++] = cycles_ - phase_start_;
    phase_start_ = cycles_;
  }
  // Starts the first phase: what came before it is checked by its counts alone.
  void start_phases() { phase_start_ = cycles_; }
  Result result() {
    result_.tallies = tallies_;
    return result_;
  }

 private:
  // One or two rows, most redraws' change, written here; more by a loop of their own.
  template <bool Lit>
  [[gnu::always_inline]] void write_rows(std::uint16_t column, int first, int end) {
    if (end - first > 2) {
      write_column_rows(video_.data(), column, first, end, Lit);
      return;
    }
    const std::uint8_t mask = pc::VideoMemory::mask_of(column);
    for (int row = first; row < end; ++row) {
      std::uint8_t& byte = video_[pc::VideoMemory::offset_of(column, static_cast<std::uint16_t>(row))];
      byte = static_cast<std::uint8_t>(Lit ? byte | mask : byte & ~mask);
    }
  }

  sorttest::RecordArray& records_;
  pc::VideoMemory::Bytes& video_;
  std::array<std::uint8_t, sorttest::SCREEN_WIDTH>& shown_;
  pc::Tallies tallies_{};
  std::uint64_t cycles_ = 0;
  std::uint64_t phase_start_ = 0;
  Result result_;  // the tallies copied in at the end
};

// One program's tight floor: a run of it from its records generated to its sort's end.
struct Program {
  const sorttest::ProgramDescription* program;
  Result (*run)(Memory&);
};

// The ten programs' floors, in the order of ALL_PROGRAMS.
extern const std::array<Program, 10> PROGRAMS;

// Runs a floor made of a build (or none) and a sort, every step inlined into it.
template <void (*Build)(Floor&), void (*Sort)(Floor&)>
[[gnu::flatten]] Result run(Memory& memory) {
  Floor floor(memory);
  floor.first_drawing();
  floor.start_phases();
  if constexpr (Build != nullptr) {
    Build(floor);
    floor.end_phase();
  }
  Sort(floor);
  floor.end_phase();
  return floor.result();
}

// Why the floor's last run in `memory` did not do the real run's work: its counts, the cycles of
// its timed phases and the video memory at the sort's end; empty when they are all the same.
std::string differences_from_the_run(const Memory& memory, const Result& floor);

}  // namespace tight_floor
