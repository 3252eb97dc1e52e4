#pragma once
#include <cstdint>

#include "program/work_area.h"

// Sorting by insertion through the temporary slot 0: each record in turn is lifted into slot 0,
// the larger records of its chain move up, and it is put into the gap they leave. Straight
// insertion is the chain of neighbouring slots; Shell's method runs it over chains a gap apart.
namespace sorttest {

// Inserts the record of slot `outer` (i) into the sorted chain of slots `gap` apart below it: a
// copy goes into slot 0, each record of the chain with a strictly larger key moves up one gap,
// and the copy goes into the gap left. The chain ends above slot 0, which is never compared;
// `inner` (j) ends one gap below the slot written last.
void insert_into_chain(WorkArea& w, std::uint16_t gap);

// Sorts slots 1 to 639 by straight insertion, stable on equal keys; slot 0 ends holding a copy of
// the record last inserted, the one that stood in slot 639.
void INSERTION_SORT(WorkArea& w);

// Sorts slots 1 to 639 by insertion passes with the gaps of GAP_TABLE below 639, largest first,
// ending with gap 1. Assumes `gap` still holds the table index where the search for the first
// gap begins (8, as the work area starts); slot 0 ends holding a copy of the record last
// inserted, and `gap` holds 1.
void SHELL_SORT(WorkArea& w);

}  // namespace sorttest
