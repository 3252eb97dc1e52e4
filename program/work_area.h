#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "machine/machine.h"
#include "program/bar_watcher.h"
#include "program/record.h"
#include "program/sorts/distribution_words.h"
#include "program/sorts/heap_words.h"
#include "program/sorts/insertion_words.h"
#include "program/sorts/quicksort_words.h"

namespace sorttest {

// Hours, minutes, seconds and hundredths, as the clock reports them.
using TimeStamp = pc::TimeOfDay;

// Slots of the TimeTable; each phase's end slot directly follows its start slot.
enum TimeSlot : std::uint8_t { BUILD_START = 0, BUILD_END = 1, SORT_START = 2, SORT_END = 3, RESULT_SLOT = 4 };

inline constexpr std::uint32_t LCG_SEED = 31415926;
inline constexpr std::uint32_t LCG_MULTIPLIER = 1664525;
inline constexpr std::uint32_t LCG_INCREMENT = 1013904223;

// All of a program's state, for its whole run, on the PC it runs on. Routines name records by
// slot number and read and write these members directly. Each algorithm family's own words are
// declared beside the family, in program/sorts/, and are members here too.
struct WorkArea : HeapWords, QuicksortWords, InsertionWords, DistributionWords {
  WorkArea(pc::Machine& machine, const char* test_name) : pc(machine), TEST_NAME_TEXT(test_name) {}
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;

  Record& PivotRecord() { return spare_records[2]; }

  pc::Machine& pc;

  RecordArray records{};
  std::array<Record, 4> spare_records{};  // the third is the PivotRecord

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

  // Told of each finished bar, and of each key comparison; none unless an instrument asks.
  std::vector<BarWatcher*> bar_watchers;
  std::vector<CompareWatcher*> compare_watchers;  // those told of each comparison
  ComparedNote compared{};                        // the records the latest key comparison reads
};

}  // namespace sorttest
