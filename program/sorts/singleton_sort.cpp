#include "program/sorts/singleton_sort.h"

#include "program/cost_model.h"
#include "program/sorts/element_operations.h"
#include "program/sorts/quicksort.h"

namespace sorttest {
namespace {

constexpr std::uint16_t LONGEST_SHORT_SUBFILE = 2;  // r - l: three records are not partitioned

std::uint16_t next(std::uint16_t slot) { return static_cast<std::uint16_t>(slot + 1); }

}  // namespace

bool COMPARE_EXCHANGE(WorkArea& w, std::uint16_t x, std::uint16_t y) {
  if (!KEY_LESS(w, y, x)) return false;  // records with equal keys stay where they are
  SWAP_RECORDS(w, x, y);
  return true;
}

void sort_short_subfile(WorkArea& w) {
  const std::uint16_t l = w.subfile_first;
  const std::uint16_t r = w.subfile_last;
  if (r - l == 1) {
    COMPARE_EXCHANGE(w, l, r);
    return;
  }
  COMPARE_EXCHANGE(w, l, next(l));
  COMPARE_EXCHANGE(w, next(l), r);
  COMPARE_EXCHANGE(w, l, next(l));
}

void median_of_three(WorkArea& w) {
  const std::uint16_t l = w.subfile_first;
  const std::uint16_t r = w.subfile_last;
  const auto m = static_cast<std::uint16_t>((l + r) / 2);
  // Made also when m is l + 1 (four records): nothing moves and the slot is redrawn twice.
  SWAP_RECORDS(w, m, next(l));
  COMPARE_EXCHANGE(w, l, next(l));
  // Only a record that came down from r can be below the one in slot l.
  if (COMPARE_EXCHANGE(w, next(l), r)) COMPARE_EXCHANGE(w, l, next(l));
}

std::uint16_t partition_around_median(WorkArea& w) {
  const std::uint16_t pivot_slot = next(w.subfile_first);
  // Slot r holds a key not below the median and stops the upward scan, so the scans run between
  // l + 2 and r - 1 and never reach a sentinel.
  const std::uint16_t j = partition_scans(w, pivot_slot, w.subfile_last);
  SWAP_RECORDS(w, j, pivot_slot);  // made also when j is l + 1
  return j;
}

bool singleton_stage(WorkArea& w) {
  w.pc.clock.charge(pc::cost::SUBFILE_SETUP);
  const auto d = static_cast<std::uint16_t>(w.subfile_last - w.subfile_first);
  if (d <= LONGEST_SHORT_SUBFILE) {
    sort_short_subfile(w);
    return pop_subfile(w);
  }
  median_of_three(w);
  return choose_next_subfile(w, partition_around_median(w));
}

void SINGLETON_SORT(WorkArea& w) {
  start_quicksort(w);
  while (singleton_stage(w)) {
  }
}

}  // namespace sorttest
