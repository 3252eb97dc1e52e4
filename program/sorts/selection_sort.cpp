#include "program/sorts/selection_sort.h"

#include "program/sorts/element_operations.h"

namespace sorttest {

void SELECTION_SORT(WorkArea& w) {
  for (std::uint16_t last = SORT_LAST; last >= 2; --last) {
    // Scanning downwards and moving only on a strictly greater key keeps, of equal largest keys,
    // the one in the highest slot.
    std::uint16_t m = last;
    for (std::uint16_t k = last; k >= 1; --k)
      if (KEY_LESS(w, m, k)) m = k;
    if (m != last) SWAP_RECORDS(w, last, m);
  }
}

}  // namespace sorttest
