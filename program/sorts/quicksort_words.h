#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "program/record.h"

namespace sorttest {

struct SubfileEntry {
  std::uint16_t first = 1;
  std::uint16_t last = 1;
};

// The subfiles waiting to be sorted; the count is also the index of the next free entry.
struct SubfileStack {
  static constexpr std::size_t CAPACITY = 32;
  std::int16_t count = 0;
  std::array<SubfileEntry, CAPACITY> entry{};
};

// The quicksorts' stack, cutoff, range end N and current subfile.
struct QuicksortWords {
  SubfileStack stack{};
  std::int16_t PARTITION_CUTOFF = 1;
  std::uint16_t range_end = SORT_LAST;
  std::uint16_t subfile_first = 1;
  std::uint16_t subfile_last = SORT_LAST;
};

}  // namespace sorttest
