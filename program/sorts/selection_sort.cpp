#include "program/sorts/selection_sort.h"

#include <algorithm>

#include "program/sorts/element_operations.h"

namespace sorttest {
namespace {

// The scan's steps over slots `stop` + 1 to `slot`, downwards from `slot`, made without the
// clock: `largest` moves to a slot only for a key strictly greater than `largest_key`'s. That
// is the highest slot holding the greatest key of the stretch, when it is greater, which is
// found as such: the greatest key first, by a loop the compiler makes vector instructions of,
// then its highest slot.
void scan_stretch(const WorkArea& w, std::uint16_t slot, std::uint16_t stop, std::uint16_t& largest,
                  std::uint16_t& largest_key) {
  std::uint16_t greatest = 0;
  for (unsigned at = stop + 1u; at <= slot; ++at) greatest = std::max(greatest, key_number(w.records[at]));
  if (greatest <= largest_key) return;
  // Four keys a step while four remain: a loop of one key a step ran at half speed or at full
  // as the linker happened to place it.
  const auto holds_greatest = [&](unsigned at) { return key_number(w.records[at]) == greatest; };
  while (slot >= stop + 4u && !holds_greatest(slot) && !holds_greatest(slot - 1u) && !holds_greatest(slot - 2u) &&
         !holds_greatest(slot - 3u))
    slot = static_cast<std::uint16_t>(slot - 4);
  while (!holds_greatest(slot)) --slot;
  largest = slot;
  largest_key = greatest;
}

// The slot of the largest key of slots 1 to `last`, scanning downwards and moving only on a
// strictly greater key, so that of equal largest keys the one in the highest slot is kept.
// Each step is one key comparison. Nothing but an alarm looks at the clock during the scan, so
// the steps before the next alarm are plain comparisons charged together, and the step that
// reaches it is a KEY_LESS of its own, ringing at the cycle it always did. An instrument that
// hears each comparison makes every step a KEY_LESS.
std::uint16_t largest_slot(WorkArea& w, std::uint16_t last) {
  pc::Clock& clock = w.pc.clock;
  std::uint16_t largest = last;
  std::uint16_t largest_key = key_number(w.records[largest]);
  std::uint16_t slot = last;
  const bool heard = !w.compare_watchers.empty();
  while (slot >= 1) {
    const auto quiet = heard ? std::uint16_t{0}
                             : static_cast<std::uint16_t>(
                                   std::min<std::uint64_t>(slot, clock.charges_before_alarm(pc::cost::KEY_COMPARE)));
    clock.charge_quietly(pc::cost::KEY_COMPARE, quiet);
    const auto stop = static_cast<std::uint16_t>(slot - quiet);
    scan_stretch(w, slot, stop, largest, largest_key);
    slot = stop;
    if (slot >= 1) {
      if (KEY_LESS(w, largest, slot)) {
        largest = slot;
        largest_key = key_number(w.records[slot]);
      }
      --slot;
    }
  }
  return largest;
}

}  // namespace

void SELECTION_SORT(WorkArea& w) {
  for (std::uint16_t last = SORT_LAST; last >= 2; --last) {
    const std::uint16_t largest = largest_slot(w, last);
    if (largest != last) SWAP_RECORDS(w, last, largest);
  }
}

}  // namespace sorttest
