#pragma once
#include <cstdint>

#include "program/work_area.h"

// The distribution sort: an in-place radix sort on the two key letters, first letter first,
// that moves each record into the next free slot of its bucket by cycles of exchanges.
namespace sorttest {

// Sorts slots 1 to 639 by their first letter, then each first-letter bucket of more than one
// record by the second letter; compares no keys and touches no slot outside 1 to 639. Assumes
// both letters of every key are codes 65 to 96.
void DISTRIBUTION_SORT(WorkArea& w);

// Puts the `count` records from `first_slot` on into ascending order of their letter at position
// `letter` (0 or 1), leaving in `table` the count and start of every bucket, all of them
// confirmed. Every record move is SWAP_RECORDS(slot under examination, next free slot of its
// record's bucket).
void distribution_step(WorkArea& w, std::uint16_t first_slot, std::uint16_t count, std::uint8_t letter,
                       BucketTable& table);

// Sorts each bucket of the first-letter table that holds more than one record by the second
// letter, with the second-letter table; assumes the first-letter table describes slots 1 on.
void second_letter_pass(WorkArea& w);

}  // namespace sorttest
