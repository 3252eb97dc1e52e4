#include "program/sorts/binary_heaps.h"

#include <utility>

#include "program/cost_model.h"
#include "program/sorts/element_operations.h"

namespace sorttest {

// ---- Operations every heap shares ----

bool heap_key_less(WorkArea& w, std::uint16_t a, std::uint16_t b) {
  announce_compare(w, a, b);
  w.pc.clock.charge(pc::cost::HEAP_COMPARE);
  return key_number(w.records[a]) < key_number(w.records[b]);
}

// The heap's exchange and move are the element operations on the slots the heap words name.
void HEAP_SWAP(WorkArea& w) { SWAP_RECORDS(w, w.HEAP_CHILD, w.HEAP_NODE); }
void HEAP_MOVE(WorkArea& w) { COPY_RECORD(w, w.HEAP_CHILD, w.HEAP_NODE); }

void climb(WorkArea& w, const HeapShape& shape) {
  // An equal key ends the climb: the record stays below its parent.
  while (shape.cmp_parent(w)) {
    HEAP_SWAP(w);
    w.HEAP_CHILD = w.HEAP_NODE;
  }
}

void insert_next(WorkArea& w, const HeapShape& shape) {
  // The record already stands in the slot just behind the heap, so joining is the climb alone.
  ++w.HEAP_SIZE;
  w.HEAP_CHILD = w.HEAP_SIZE;
  climb(w, shape);
}

void build_by_insertion(WorkArea& w, void (*insert)(WorkArea&)) {
  w.HEAP_SIZE = 0;
  for (std::uint16_t count = 0; count < SORT_LAST; ++count) insert(w);
}

void build_bottom_up(WorkArea& w, const HeapShape& shape) {
  w.HEAP_SIZE = SORT_LAST;
  w.HEAP_OUTER = shape.parent(w.HEAP_SIZE);
  do {
    w.HEAP_NODE = w.HEAP_OUTER;
    // The walk goes on to a leaf even past a level that needed no exchange: those levels cost
    // their comparisons but never exchange, as the subtree below is already a heap.
    while (shape.choose_child(w, w.HEAP_SIZE)) {
      if (shape.cmp_parent(w)) HEAP_SWAP(w);  // HEAP_NODE is set to the same node again
      w.HEAP_NODE = w.HEAP_CHILD;
    }
    --w.HEAP_OUTER;
  } while (w.HEAP_OUTER != 0);
}

void sort_by_exchanges(WorkArea& w, const HeapShape& shape) {
  for (w.HEAP_OUTER = w.HEAP_SIZE; w.HEAP_OUTER > 1;) {
    // The root's record goes to the last slot, the last slot's record to the root to sink.
    w.HEAP_NODE = 1;
    w.HEAP_CHILD = w.HEAP_OUTER;
    --w.HEAP_OUTER;
    for (;;) {
      HEAP_SWAP(w);
      if (!shape.choose_child(w, w.HEAP_OUTER)) break;
      // An equal key ends the sinking: the record stays above the child.
      if (!shape.cmp_parent(w)) break;
      // The walk goes on from the child's slot; the exchange redraws the upper slot first.
      std::swap(w.HEAP_NODE, w.HEAP_CHILD);
    }
  }
}

void sort_by_moves(WorkArea& w, const HeapShape& shape) {
  for (w.HEAP_OUTER = w.HEAP_SIZE; w.HEAP_OUTER > 1;) {
    // Save the last record in slot 0, then move the root's record into the last slot.
    w.HEAP_NODE = 0;
    w.HEAP_CHILD = w.HEAP_OUTER;
    HEAP_MOVE(w);
    w.HEAP_NODE = w.HEAP_OUTER;
    w.HEAP_CHILD = 1;
    --w.HEAP_OUTER;
    HEAP_MOVE(w);

    // The hole descends to a leaf comparing children only, never the saved record: one
    // comparison fewer per level than sinking the record itself.
    w.HEAP_NODE = 1;
    while (shape.choose_child(w, w.HEAP_OUTER)) {
      HEAP_MOVE(w);
      w.HEAP_NODE = w.HEAP_CHILD;
    }

    // The saved record fills the hole, where it is usually already low enough, and climbs.
    w.HEAP_CHILD = 0;
    HEAP_MOVE(w);
    w.HEAP_CHILD = w.HEAP_NODE;
    climb(w, shape);
  }
}

// ---- The binary heap ----

namespace {

std::uint16_t binary_parent(std::uint16_t slot) { return static_cast<std::uint16_t>(slot / 2); }

constexpr HeapShape BINARY_HEAP{binary_parent, larger_child, HEAP_CMP_PARENT};

}  // namespace

bool HEAP_CMP_PARENT(WorkArea& w) {
  w.HEAP_NODE = binary_parent(w.HEAP_CHILD);
  if (w.HEAP_NODE == 0) {
    w.pc.clock.charge(pc::cost::HEAP_ROOT_TEST);
    return false;
  }
  return heap_key_less(w, w.HEAP_NODE, w.HEAP_CHILD);
}

bool HEAP_CMP_SIBLING(WorkArea& w) {
  return heap_key_less(w, w.HEAP_CHILD, static_cast<std::uint16_t>(w.HEAP_CHILD + 1));
}

bool larger_child(WorkArea& w, std::uint16_t end) {
  w.HEAP_CHILD = static_cast<std::uint16_t>(2 * w.HEAP_NODE);
  if (w.HEAP_CHILD > end) return false;
  // Of two equal children the left one is taken.
  if (w.HEAP_CHILD < end && HEAP_CMP_SIBLING(w)) ++w.HEAP_CHILD;
  return true;
}

void HEAP_INSERT(WorkArea& w) { insert_next(w, BINARY_HEAP); }
void HEAP_INIT(WorkArea& w) { build_by_insertion(w, HEAP_INSERT); }
void HeapInit2(WorkArea& w) { build_bottom_up(w, BINARY_HEAP); }
void HEAP_SORT(WorkArea& w) { sort_by_exchanges(w, BINARY_HEAP); }
void HEAP_SORT2(WorkArea& w) { sort_by_moves(w, BINARY_HEAP); }

}  // namespace sorttest
