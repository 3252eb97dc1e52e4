#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "program/bar_watcher.h"
#include "program/record.h"
#include "machine/machine.h"

namespace sorttest {

struct SubfileEntry {
  std::uint16_t first = 1;
  std::uint16_t last = 1;
};

// The subfiles waiting to be sorted; the count is also the index of the next free entry.
struct SubfileStack {
  static constexpr std::size_t CAPACITY = 32;
  std::int16_t count = 0;
  std::array<SubfileEntry, CAPACITY> entry{};
};

inline constexpr std::size_t BUCKET_COUNT = 32;

// Per bucket k, for one range of slots and one letter position: how many records have the
// letter 65 + k, how many of them are already confirmed in their bucket, and how many have a
// lower letter (where the bucket starts in the range).
struct BucketTable {
  std::array<std::uint16_t, BUCKET_COUNT> count{};
  std::array<std::uint16_t, BUCKET_COUNT> placed{};
  std::array<std::uint16_t, BUCKET_COUNT> start{};
};

// Hours, minutes, seconds and hundredths, as the clock reports them.
using TimeStamp = pc::TimeOfDay;

// Slots of the TimeTable; each phase's end slot directly follows its start slot.
enum TimeSlot : std::uint8_t { BUILD_START = 0, BUILD_END = 1, SORT_START = 2, SORT_END = 3, RESULT_SLOT = 4 };

inline constexpr std::uint32_t LCG_SEED = 31415926;
inline constexpr std::uint32_t LCG_MULTIPLIER = 1664525;
inline constexpr std::uint32_t LCG_INCREMENT = 1013904223;

// All of a program's state, for its whole run, on the PC it runs on. Routines name records by
// slot number and read and write these members directly.
struct WorkArea {
  WorkArea(pc::Machine& machine, const char* test_name) : pc(machine), TEST_NAME_TEXT(test_name) {}
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;

  Record& PivotRecord() { return spare_records[2]; }

  pc::Machine& pc;

  // The heap words that the heap routines pass to one another.
  std::uint16_t HEAP_SIZE = 0;
  std::uint16_t HEAP_OUTER = 0;
  std::uint16_t HEAP_NODE = 0;
  std::uint16_t HEAP_CHILD = 0;
  std::uint16_t HEAP_RIVAL = 0;

  RecordArray records{};
  std::array<Record, 4> spare_records{};  // the third is the PivotRecord

  // The quicksorts' stack, cutoff, range end N and current subfile l..r.
  SubfileStack stack{};
  std::int16_t PARTITION_CUTOFF = 1;
  std::uint16_t range_end = SORT_LAST;
  std::uint16_t subfile_first = 1;
  std::uint16_t subfile_last = SORT_LAST;

  // The insertion and Shell sorts' working words: the inner index j (the slot the temporary
  // record in slot 0 is compared with), the outer index i and the outer loop's upper bound n.
  std::uint16_t inner = 0;
  std::uint16_t outer = 0;
  std::uint16_t outer_bound = 0;

  std::array<std::uint16_t, 10> GAP_TABLE{1, 1, 4, 13, 40, 121, 364, 1093, 3280, 9841};
  std::uint16_t gap = 8;        // h: before the first pass, the table index where the search begins
  std::uint16_t gap_index = 0;  // p: the table index of the current pass

  // The distribution sort's tables, bucket under scan k, first-letter bucket p and bucket start f.
  BucketTable first_letter_table{};
  BucketTable second_letter_table{};
  std::uint8_t bucket = 0;
  std::uint8_t first_letter_bucket = 0;
  std::uint16_t bucket_first_slot = 0;

  std::array<TimeStamp, 5> TimeTable{};

  std::uint32_t generator_state = LCG_SEED;
  std::uint32_t generator_multiplier = LCG_MULTIPLIER;
  std::uint32_t generator_increment = LCG_INCREMENT;

  std::array<std::uint8_t, 2> COLOUR_FILL{0x00, 0xFF};
  // What the bar display last drew whole in each pixel column: the first lit row of the bar
  // (1 to 199, every row above it clear), or 0 where it has drawn none. Graphics memory tells
  // whether anything else has written the column since.
  std::array<std::uint8_t, pc::VideoMemory::WIDTH> bar_tops{};

  const char* TITLE_TEXT = " Sorting test and diagnose program.$";
  const char* FINIS_TEXT = "\r\n finis.\r\n$";
  const char* TEST_NAME_TEXT;

  // Told of each finished bar; none unless an instrument asks.
  std::vector<BarWatcher*> bar_watchers;
};

}  // namespace sorttest
