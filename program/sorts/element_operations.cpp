#include "program/sorts/element_operations.h"

namespace sorttest {

void tell_compared(WorkArea& w, std::uint16_t first, std::uint16_t second) {
  const auto record_of = [&](std::uint16_t record) -> const Record& {
    return record == HELD_RECORD ? w.PivotRecord() : w.records[record];
  };
  for (CompareWatcher* watcher : w.compare_watchers)
    watcher->compared(first, second, record_of(first), record_of(second));
}

}  // namespace sorttest
