#pragma once
#include <array>
#include <cstdint>

namespace sorttest {

// The insertion and Shell sorts' working words: the inner index j (the slot the temporary record
// in slot 0 is compared with), the outer index i and the outer loop's upper bound n; and the
// Shell sort's gaps.
struct InsertionWords {
  std::uint16_t inner = 0;
  std::uint16_t outer = 0;
  std::uint16_t outer_bound = 0;

  std::array<std::uint16_t, 10> GAP_TABLE{1, 1, 4, 13, 40, 121, 364, 1093, 3280, 9841};
  std::uint16_t gap = 8;        // h: before the first pass, the table index where the search begins
  std::uint16_t gap_index = 0;  // p: the table index of the current pass
};

}  // namespace sorttest
