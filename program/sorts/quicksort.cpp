#include "program/sorts/quicksort.h"

#include "program/cost_model.h"
#include "program/sorts/element_operations.h"

namespace sorttest {
namespace {

constexpr std::int16_t CUTOFF = 1;  // a side of at most one record is already in order

// Stores a record that is never shown, so it is not redrawn.
void store(WorkArea& w, Record& target, const Record& value) {
  w.pc.clock.charge(pc::cost::RECORD_STORE);
  target = value;
}

// The scans compare with the pivot's key held apart from the array, not through KEY_LESS.
bool below_pivot(WorkArea& w, std::uint16_t slot) {
  announce_compare(w, slot, HELD_RECORD);
  w.pc.clock.charge(pc::cost::PIVOT_COMPARE);
  return key_number(w.records[slot]) < key_number(w.PivotRecord());
}

bool above_pivot(WorkArea& w, std::uint16_t slot) {
  announce_compare(w, HELD_RECORD, slot);
  w.pc.clock.charge(pc::cost::PIVOT_COMPARE);
  return key_number(w.PivotRecord()) < key_number(w.records[slot]);
}

void push_subfile(WorkArea& w, std::uint16_t first, std::uint16_t last) {
  // No test against the 32 entries: the larger side waiting bounds the depth to 7 for 639 records.
  w.stack.entry[static_cast<std::size_t>(w.stack.count)] = {first, last};
  ++w.stack.count;
}

}  // namespace

void start_quicksort(WorkArea& w) {
  // The sentinels bound the range so that the scans need no index tests; slots 0 and 640 are not
  // shown, so neither store is redrawn.
  store(w, w.records[0], LOW_SENTINEL);
  store(w, w.records[SORT_LAST + 1], HIGH_SENTINEL);
  w.range_end = SORT_LAST;
  w.PARTITION_CUTOFF = CUTOFF;
  w.stack.count = 0;
  w.subfile_first = 1;
  w.subfile_last = w.range_end;
}

std::uint16_t partition_scans(WorkArea& w, std::uint16_t pivot_slot, std::uint16_t above_last) {
  std::uint16_t up = pivot_slot;
  std::uint16_t down = above_last;
  store(w, w.PivotRecord(), w.records[pivot_slot]);
  for (;;) {
    // Both scans stop on a key equal to the pivot's, so equal keys are exchanged across and the
    // pivot ends near the middle of a run of them.
    do ++up;
    while (below_pivot(w, up));
    do --down;
    while (above_pivot(w, down));
    if (down <= up) return down;
    SWAP_RECORDS(w, down, up);
  }
}

bool quicksort_stage(WorkArea& w) {
  w.pc.clock.charge(pc::cost::SUBFILE_SETUP);
  const std::uint16_t first = w.subfile_first;
  const std::uint16_t pivot_home = partition_scans(w, first, static_cast<std::uint16_t>(w.subfile_last + 1));
  // The pivot goes to its final slot; when every other key is above it, that is the first slot,
  // still exchanged with itself and redrawn twice.
  SWAP_RECORDS(w, pivot_home, first);
  return choose_next_subfile(w, pivot_home);
}

bool choose_next_subfile(WorkArea& w, std::uint16_t pivot_home) {
  w.pc.clock.charge(pc::cost::SUBFILE_CHOICE);
  const std::uint16_t first = w.subfile_first;
  const std::uint16_t last = w.subfile_last;
  const auto left = static_cast<std::int16_t>(pivot_home - first);  // records below the pivot's slot
  const auto right = static_cast<std::int16_t>(last - pivot_home);  // records above it
  const std::int16_t cutoff = w.PARTITION_CUTOFF;
  const auto left_last = static_cast<std::uint16_t>(pivot_home - 1);
  const auto right_first = static_cast<std::uint16_t>(pivot_home + 1);

  // The smaller side goes first so the stack stays shallow; of equal sides the right one waits.
  if (right >= left && left > cutoff) {
    push_subfile(w, right_first, last);
    w.subfile_last = left_last;
  } else if (left > right && right > cutoff) {
    push_subfile(w, first, left_last);
    w.subfile_first = right_first;
  } else if (right > cutoff && left <= cutoff) {
    w.subfile_first = right_first;
  } else if (left > cutoff && right <= cutoff) {
    w.subfile_last = left_last;
  } else {
    return pop_subfile(w);
  }
  return true;
}

bool pop_subfile(WorkArea& w) {
  w.pc.clock.charge(pc::cost::SUBFILE_POP);
  if (w.stack.count < 1) return false;
  --w.stack.count;
  const SubfileEntry& waiting = w.stack.entry[static_cast<std::size_t>(w.stack.count)];
  w.subfile_first = waiting.first;
  w.subfile_last = waiting.last;
  return true;
}

void QuickSort(WorkArea& w) {
  start_quicksort(w);
  while (quicksort_stage(w)) {}
}

}  // namespace sorttest
