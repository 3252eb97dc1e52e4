#pragma once
#include <cstdint>

#include "program/work_area.h"

// The four-child heap: node i has the children 4i - 2 to 4i + 1, the parent of j is
// (j - 2) / 4 + 1. It is built and sorted by the same walks as the binary heap
// (binary_heaps.h), with its own parent test and a choice among up to four children that, of
// equal greatest keys, takes the child in the highest slot.
namespace sorttest {

// Answers no, without reading a key, when HEAP_CHILD is below 2 (the root); otherwise sets
// HEAP_NODE to HEAP_CHILD's parent and answers whether HEAP_CHILD's key is greater than HEAP_NODE's.
bool HEAP_CMP_PARENT4(WorkArea& w);

// Whether the key of slot HEAP_CHILD is less than the key of slot HEAP_RIVAL.
bool HEAP_CMP_RIVAL(WorkArea& w);

// The four-way child choice for HEAP_NODE against `end`: sets HEAP_CHILD to its child with the
// greatest key, comparing from the last child back to the first (three comparisons with four
// children, none with one); false when the node is a leaf.
bool greatest_child4(WorkArea& w, std::uint16_t end);

// Slot HEAP_SIZE + 1 joins the four-child heap by climbing.
void HEAP_INSERT4(WorkArea& w);

// Builds the four-child heap over slots 1 to 639 by 639 insertions.
void HEAP_INIT4(WorkArea& w);

// Sorts the four-child heap left by HEAP_INIT4 with exchanges.
void HEAP_SORT4(WorkArea& w);

// Builds the four-child heap over slots 1 to 639 bottom-up, every walk down to a leaf.
void HEAP_INIT5(WorkArea& w);

// Sorts the four-child heap left by HEAP_INIT5 with moves through slot 0.
void HEAP_SORT5(WorkArea& w);

}  // namespace sorttest
