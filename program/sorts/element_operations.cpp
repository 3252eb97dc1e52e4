#include "program/sorts/element_operations.h"

#include <algorithm>

namespace sorttest {

void tell_compared(WorkArea& w) {
  const auto record_of = [&](std::uint16_t record) -> const Record& {
    return record == HELD_RECORD ? w.PivotRecord() : w.records[record];
  };
  const auto [first, second] = w.compared;
  for (CompareWatcher* watcher : w.compare_watchers)
    watcher->compared(first, second, record_of(first), record_of(second));
}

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

}  // namespace

// Nothing but an alarm looks at the clock during the scan, so the steps before the next alarm
// are plain comparisons charged together, and the step that reaches it is a KEY_LESS of its own,
// ringing at the cycle it always did; so is the scan's last step, so that the comparison noted
// last is the scan's last. Compare watchers that hear each comparison hear every charge, which
// makes every step a KEY_LESS.
std::uint16_t LARGEST_KEY_SLOT(WorkArea& w, std::uint16_t last) {
  pc::Clock& clock = w.pc.clock;
  std::uint16_t largest = last;
  std::uint16_t largest_key = key_number(w.records[largest]);
  std::uint16_t slot = last;
  while (slot >= 1) {
    const auto quiet = static_cast<std::uint16_t>(
        std::min<std::uint64_t>(slot - 1u, clock.charges_before_alarm(pc::cost::KEY_COMPARE)));
    clock.charge_quietly(pc::cost::KEY_COMPARE, quiet);
    const auto stop = static_cast<std::uint16_t>(slot - quiet);
    scan_stretch(w, slot, stop, largest, largest_key);
    slot = stop;
    if (KEY_LESS(w, largest, slot)) {
      largest = slot;
      largest_key = key_number(w.records[slot]);
    }
    --slot;
  }
  return largest;
}

}  // namespace sorttest
