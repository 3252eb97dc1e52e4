#pragma once
#include <cstdint>

#include "program/work_area.h"

// The Singleton sort: QuickSort with the median of three as the pivot, and subfiles of two or
// three records sorted by compare-exchanges. It shares QuickSort's start, scans, choice of the
// next subfile and pop; the current subfile l..r is subfile_first..subfile_last.
namespace sorttest {

// Sorts slots 1 to 639 into ascending key order; leaves LOW_SENTINEL in slot 0, HIGH_SENTINEL in
// slot 640 and the stack empty. Assumes every key of slots 1 to 639 lies between theirs.
void SINGLETON_SORT(WorkArea& w);

// When the key of slot x is above that of slot y, exchanges them, redrawing x then y, and answers
// true; otherwise, equal keys included, changes and redraws nothing and answers false.
bool COMPARE_EXCHANGE(WorkArea& w, std::uint16_t x, std::uint16_t y);

// One stage on l..r (two records or more): a short subfile sorted by compare-exchanges, or a
// partition around the median of three; then the next subfile chosen. Answers whether there is one.
bool singleton_stage(WorkArea& w);

// Sorts l..r of two or three records by compare-exchanges, three calls for three records whatever
// the first two report.
void sort_short_subfile(WorkArea& w);

// Brings the middle record of l..r (four records or more) to slot l + 1 and orders slots l, l + 1
// and r, so that slot l + 1 holds the median of the three keys that stood at l, the middle and r.
void median_of_three(WorkArea& w);

// Partitions l..r around the median in slot l + 1, scanning only between the slots that
// median_of_three ordered, and puts the median in its final slot; answers that slot.
std::uint16_t partition_around_median(WorkArea& w);

}  // namespace sorttest
