#pragma once
#include <cstdint>

#include "program/work_area.h"

// The operations through which the simple sorts and the quicksorts look at and move records:
// every write redraws the slot it wrote before it returns, so the screen shows the array.
namespace sorttest {

// Whether the key of slot a is strictly less than the key of slot b.
bool KEY_LESS(WorkArea& w, std::uint16_t a, std::uint16_t b);

// Exchanges the records of slots a and b, then redraws a, then b; a equal to b is still
// exchanged and redrawn twice.
void SWAP_RECORDS(WorkArea& w, std::uint16_t a, std::uint16_t b);

// Copies the record of `source` onto `target` and redraws the target only.
void COPY_RECORD(WorkArea& w, std::uint16_t source, std::uint16_t target);

}  // namespace sorttest
