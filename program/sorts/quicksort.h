#pragma once
#include <cstdint>

#include "program/work_area.h"

// QuickSort, and the pieces the Singleton sort shares with it: the start of a call with its
// sentinels, the partition scans around the PivotRecord, the choice of the next subfile and the
// pop of a waiting one. The current subfile is subfile_first..subfile_last.
namespace sorttest {

// Sorts slots 1 to 639 by partition exchange around each subfile's first record, the larger side
// waiting on the SubfileStack; leaves LOW_SENTINEL in slot 0, HIGH_SENTINEL in slot 640 and the
// stack empty. Assumes every key of slots 1 to 639 lies between the sentinels' keys.
void QuickSort(WorkArea& w);

// One QuickSort stage on the current subfile (two records or more): partitions around the
// record in its first slot, which ends in its final slot, then chooses the next subfile; answers
// whether there is one.
bool quicksort_stage(WorkArea& w);

// The start of a quicksort: the sentinels stored into slots 0 and 640 without redraw, N := 639,
// the cutoff 1, the stack empty and the whole range as the first subfile.
void start_quicksort(WorkArea& w);

// Copies slot `pivot_slot` into the PivotRecord, then scans up from pivot_slot + 1 and down from
// `above_last` - 1, exchanging each pair of slots the scans stop on, until they meet or cross;
// answers where the downward scan stopped. Assumes slot above_last holds a key not below the
// pivot's, so that the upward scan stops there at the latest; the pivot in its slot stops the
// downward one.
std::uint16_t partition_scans(WorkArea& w, std::uint16_t pivot_slot, std::uint16_t above_last);

// With the current subfile partitioned around slot `pivot_home`, pushes the larger side when both
// sides need sorting and makes the other one the next subfile, or else takes the side that needs
// sorting, or else pops; answers whether there is a next subfile.
bool choose_next_subfile(WorkArea& w, std::uint16_t pivot_home);

// Makes the last subfile pushed the next one; answers false, leaving the stack empty, when none
// waits.
bool pop_subfile(WorkArea& w);

}  // namespace sorttest
