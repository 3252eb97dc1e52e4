#include "program/sorts/singleton_sort.h"

#include "program/cost_model.h"
#include "program/sorts/element_operations.h"
#include "program/sorts/quicksort.h"

namespace sorttest {
namespace {

constexpr std::uint16_t LONGEST_SHORT_SUBFILE = 2;  // last - first: three records are not partitioned

std::uint16_t next(std::uint16_t slot) { return static_cast<std::uint16_t>(slot + 1); }

}  // namespace

bool COMPARE_EXCHANGE(WorkArea& w, std::uint16_t x, std::uint16_t y) {
  if (!KEY_LESS(w, y, x)) return false;  // records with equal keys stay where they are
  SWAP_RECORDS(w, x, y);
  return true;
}

void sort_short_subfile(WorkArea& w) {
  const std::uint16_t first = w.subfile_first;
  const std::uint16_t last = w.subfile_last;
  if (last - first == 1) {
    COMPARE_EXCHANGE(w, first, last);
    return;
  }
  COMPARE_EXCHANGE(w, first, next(first));
  COMPARE_EXCHANGE(w, next(first), last);
  COMPARE_EXCHANGE(w, first, next(first));
}

void median_of_three(WorkArea& w) {
  const std::uint16_t first = w.subfile_first;
  const std::uint16_t last = w.subfile_last;
  const auto middle = static_cast<std::uint16_t>((first + last) / 2);
  // Made also when the middle is first + 1 (four records): nothing moves and the slot is redrawn
  // twice.
  SWAP_RECORDS(w, middle, next(first));
  COMPARE_EXCHANGE(w, first, next(first));
  // Only a record that came down from the last slot can be below the one in the first.
  if (COMPARE_EXCHANGE(w, next(first), last)) COMPARE_EXCHANGE(w, first, next(first));
}

std::uint16_t partition_around_median(WorkArea& w) {
  const std::uint16_t pivot_slot = next(w.subfile_first);
  // The last slot holds a key not below the median and stops the upward scan, so the scans run
  // between first + 2 and last - 1 and never reach a sentinel.
  const std::uint16_t pivot_home = partition_scans(w, pivot_slot, w.subfile_last);
  SWAP_RECORDS(w, pivot_home, pivot_slot);  // made also when that is the pivot's own slot
  return pivot_home;
}

bool singleton_stage(WorkArea& w) {
  w.pc.clock.charge(pc::cost::SUBFILE_SETUP);
  const auto span = static_cast<std::uint16_t>(w.subfile_last - w.subfile_first);
  if (span <= LONGEST_SHORT_SUBFILE) {
    sort_short_subfile(w);
    return pop_subfile(w);
  }
  median_of_three(w);
  return choose_next_subfile(w, partition_around_median(w));
}

void SINGLETON_SORT(WorkArea& w) {
  start_quicksort(w);
  while (singleton_stage(w)) {}
}

}  // namespace sorttest
