#include "program/sorts/four_child_heaps.h"

#include "program/cost_model.h"
#include "program/sorts/binary_heaps.h"

namespace sorttest {
namespace {

std::uint16_t four_child_parent(std::uint16_t slot) { return static_cast<std::uint16_t>((slot - 2) / 4 + 1); }

constexpr HeapShape FOUR_CHILD_HEAP{four_child_parent, greatest_child4, HEAP_CMP_PARENT4};

}  // namespace

bool HEAP_CMP_PARENT4(WorkArea& w) {
  // Tested before the parent is computed: the formula would give the root a parent of 1.
  if (w.HEAP_CHILD < 2) {
    w.pc.clock.charge(pc::cost::HEAP_ROOT_TEST);
    return false;
  }
  w.HEAP_NODE = four_child_parent(w.HEAP_CHILD);
  return heap_key_less(w, w.HEAP_NODE, w.HEAP_CHILD);
}

bool HEAP_CMP_RIVAL(WorkArea& w) { return heap_key_less(w, w.HEAP_CHILD, w.HEAP_RIVAL); }

bool greatest_child4(WorkArea& w, std::uint16_t end) {
  const auto first = static_cast<std::uint16_t>(4 * (w.HEAP_NODE - 1) + 2);
  auto at = [first](int offset) { return static_cast<std::uint16_t>(first + offset); };
  w.HEAP_CHILD = first;
  if (first > end) return false;
  if (first == end) return true;  // an only child is taken without a comparison

  // The best so far starts at the last child present, and each earlier child replaces it only
  // with a strictly greater key: of equal greatest keys the highest slot wins.
  if (at(1) == end) {
    w.HEAP_CHILD = at(1);
  } else {
    if (at(2) == end) {
      w.HEAP_CHILD = at(2);
    } else {
      w.HEAP_CHILD = at(3);
      w.HEAP_RIVAL = at(2);
      if (HEAP_CMP_RIVAL(w)) w.HEAP_CHILD = at(2);
    }
    w.HEAP_RIVAL = at(1);
    if (HEAP_CMP_RIVAL(w)) w.HEAP_CHILD = at(1);
  }
  w.HEAP_RIVAL = first;
  if (HEAP_CMP_RIVAL(w)) w.HEAP_CHILD = first;
  return true;
}

void HEAP_INSERT4(WorkArea& w) { insert_next(w, FOUR_CHILD_HEAP); }
void HEAP_INIT4(WorkArea& w) { build_by_insertion(w, HEAP_INSERT4); }
void HEAP_SORT4(WorkArea& w) { sort_by_exchanges(w, FOUR_CHILD_HEAP); }
void HEAP_INIT5(WorkArea& w) { build_bottom_up(w, FOUR_CHILD_HEAP); }
void HEAP_SORT5(WorkArea& w) { sort_by_moves(w, FOUR_CHILD_HEAP); }

}  // namespace sorttest
