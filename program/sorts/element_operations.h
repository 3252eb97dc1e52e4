#pragma once
#include <cstdint>

#include "program/cost_model.h"
#include "program/work_area.h"

// The operations through which the simple sorts and the quicksorts look at and move records:
// every write redraws the slot it wrote before it returns, so the screen shows the array.
namespace sorttest {

// Whether the key of slot a is strictly less than the key of slot b. Inline: the simple sorts
// spend most of their host time in their comparisons.
inline bool KEY_LESS(WorkArea& w, std::uint16_t a, std::uint16_t b) {
  w.pc.clock.charge(pc::cost::KEY_COMPARE);
  return key_number(w.records[a]) < key_number(w.records[b]);
}

// Exchanges the records of slots a and b, then redraws a, then b; a equal to b is still
// exchanged and redrawn twice.
void SWAP_RECORDS(WorkArea& w, std::uint16_t a, std::uint16_t b);

// Copies the record of `source` onto `target` and redraws the target only.
void COPY_RECORD(WorkArea& w, std::uint16_t source, std::uint16_t target);

}  // namespace sorttest
