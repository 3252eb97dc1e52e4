#pragma once
#include <cstdint>

#include "program/work_area.h"

// Heaps in slots 1 to their current end, root in slot 1, no key greater than its parent's. The
// heap routines pass slot numbers to one another in the heap words of the work area (HEAP_NODE
// the parent side or a move's target, HEAP_CHILD the child side or a move's source), and every
// write redraws the slot written before the routine returns.
//
// The walks that build and sort a heap are the same for every shape; a HeapShape supplies what
// differs: the parent of a slot, the choice of the greatest child and the comparison with the
// parent. The binary heap's shape and routines are here; the four-child heap's in
// four_child_heaps.h.
namespace sorttest {

// ---- Operations every heap shares ----

// Whether the key of slot a is strictly less than the key of slot b.
bool heap_key_less(WorkArea& w, std::uint16_t a, std::uint16_t b);

// Exchanges the records of slots HEAP_CHILD and HEAP_NODE, then redraws HEAP_CHILD's slot, then
// HEAP_NODE's.
void HEAP_SWAP(WorkArea& w);

// Copies the record of slot HEAP_CHILD onto slot HEAP_NODE and redraws HEAP_NODE's slot only.
void HEAP_MOVE(WorkArea& w);

struct HeapShape {
  // The parent of a slot of 2 or more.
  std::uint16_t (*parent)(std::uint16_t slot);
  // Sets HEAP_CHILD to the child of HEAP_NODE, among those not above `end`, with the greatest key
  // (by the shape's tie rule); false, after setting HEAP_CHILD to the first child, when there is
  // none.
  bool (*choose_child)(WorkArea& w, std::uint16_t end);
  // Sets HEAP_NODE to the parent of HEAP_CHILD and answers whether HEAP_CHILD's key is greater;
  // no, without reading a key, at the root.
  bool (*cmp_parent)(WorkArea& w);
};

// The record in slot HEAP_CHILD climbs by exchanges while its key is greater than its parent's.
void climb(WorkArea& w, const HeapShape& shape);

// Slot HEAP_SIZE + 1 joins the heap: HEAP_SIZE grows by one and the record climbs.
void insert_next(WorkArea& w, const HeapShape& shape);

// Makes slots 1 to 639 a heap by 639 calls of `insert`, which lets slot HEAP_SIZE + 1 join it;
// the records join in slot order and HEAP_SIZE ends at 639.
void build_by_insertion(WorkArea& w, void (*insert)(WorkArea&));

// Makes slots 1 to 639 a heap bottom-up: from the parent of slot 639 back to the root, each node
// walks down its greatest-child path to a leaf, exchanging where the child is greater. HEAP_SIZE
// ends at 639.
void build_bottom_up(WorkArea& w, const HeapShape& shape);

// Sorts the heap in slots 1 to HEAP_SIZE ascending: each extraction exchanges the root with the
// last slot and lets the new root sink by exchanges while a child is greater. Slot 0 is not used.
void sort_by_exchanges(WorkArea& w, const HeapShape& shape);

// Sorts the heap in slots 1 to HEAP_SIZE ascending: each extraction saves the last record in
// slot 0, moves the root to the last slot, moves the hole from the root down the greatest-child
// path to a leaf, fills it with the saved record and lets that climb. Slot 0 ends holding a copy
// of slot 1.
void sort_by_moves(WorkArea& w, const HeapShape& shape);

// ---- The binary heap: node i has the children 2i and 2i + 1 ----

// Sets HEAP_NODE to HEAP_CHILD / 2; answers whether HEAP_CHILD's key is greater than HEAP_NODE's,
// and no, without reading a key, when HEAP_NODE is 0.
bool HEAP_CMP_PARENT(WorkArea& w);

// Whether the key of slot HEAP_CHILD is less than the key of slot HEAP_CHILD + 1.
bool HEAP_CMP_SIBLING(WorkArea& w);

// The larger-child choice for HEAP_NODE against `end`: the right child only when its key is
// strictly greater than the left's, an only child without a comparison.
bool larger_child(WorkArea& w, std::uint16_t end);

// Slot HEAP_SIZE + 1 joins the binary heap by climbing.
void HEAP_INSERT(WorkArea& w);

// Builds the binary heap over slots 1 to 639 by 639 insertions.
void HEAP_INIT(WorkArea& w);

// Builds the binary heap over slots 1 to 639 bottom-up, every walk down to a leaf.
void HeapInit2(WorkArea& w);

// Sorts the binary heap left by HEAP_INIT with exchanges.
void HEAP_SORT(WorkArea& w);

// Sorts the binary heap left by HeapInit2 with moves through slot 0.
void HEAP_SORT2(WorkArea& w);

}  // namespace sorttest
