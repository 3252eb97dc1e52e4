#include "program/sorts/selection_sort.h"

#include "program/sorts/element_operations.h"

namespace sorttest {

void SELECTION_SORT(WorkArea& w) {
  for (std::uint16_t last = SORT_LAST; last >= 2; --last) {
    // Scanning downwards and moving only on a strictly greater key keeps, of equal largest keys,
    // the one in the highest slot.
    std::uint16_t largest = last;
    for (std::uint16_t slot = last; slot >= 1; --slot)
      if (KEY_LESS(w, largest, slot)) largest = slot;
    if (largest != last) SWAP_RECORDS(w, last, largest);
  }
}

}  // namespace sorttest
