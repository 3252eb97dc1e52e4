#include "program/sorts/selection_sort.h"

#include "program/sorts/element_operations.h"

namespace sorttest {

// Each pass finds the largest key of slots 1 to `last`, the highest slot of equal largest keys,
// and exchanges it into `last`.
void SELECTION_SORT(WorkArea& w) {
  for (std::uint16_t last = SORT_LAST; last >= 2; --last) {
    const std::uint16_t largest = LARGEST_KEY_SLOT(w, last);
    if (largest != last) SWAP_RECORDS(w, last, largest);
  }
}

}  // namespace sorttest
