#pragma once
#include <cstdint>

#include "program/record.h"

namespace sorttest {

// An instrument told of each bar the display finishes (a trace, a test's recorder): the slot
// and the record its bar now shows.
class BarWatcher {
 public:
  virtual ~BarWatcher() = default;
  virtual void bar_plotted(std::uint16_t slot, const Record& record) = 0;
};

}  // namespace sorttest
