#pragma once
#include <cstdint>

namespace sorttest {

// The heap words that the heap routines of both heap families pass to one another.
struct HeapWords {
  std::uint16_t HEAP_SIZE = 0;
  std::uint16_t HEAP_OUTER = 0;
  std::uint16_t HEAP_NODE = 0;
  std::uint16_t HEAP_CHILD = 0;
  std::uint16_t HEAP_RIVAL = 0;
};

}  // namespace sorttest
