#include "program/sorts/element_operations.h"

namespace sorttest {

void tell_compared(WorkArea& w, std::uint16_t first, std::uint16_t second) {
  for (CompareWatcher* watcher : w.compare_watchers) watcher->compared(first, second);
}

}  // namespace sorttest
