#pragma once
#include <array>
#include <cstdint>

namespace sorttest {

// Eight bytes of text: two key letters, a blank, the four-digit serial of the slot the record
// was generated in, and a carriage return. Always copied or exchanged whole.
struct Record {
  std::array<std::uint8_t, 2> key;
  std::uint8_t blank;
  std::array<std::uint8_t, 4> serial;
  std::uint8_t terminator;

  friend bool operator==(const Record&, const Record&) = default;
};
static_assert(sizeof(Record) == 8);

// The key as one number: the order of byte 0, then byte 1, as unsigned bytes.
constexpr std::uint16_t key_number(const Record& record) {
  return static_cast<std::uint16_t>(record.key[0] << 8 | record.key[1]);
}

inline constexpr Record LOW_SENTINEL{{'A', 'A'}, ' ', {'-', '-', '-', '-'}, ' '};
inline constexpr Record HIGH_SENTINEL{{'Z', 'Z'}, ' ', {'+', '+', '+', '+'}, ' '};

inline constexpr std::uint16_t SORT_LAST = 639;    // the sorted and shown range is 1..SORT_LAST
inline constexpr std::uint16_t FILL_COUNT = 4096;  // records generated into slots 1..FILL_COUNT
inline constexpr std::size_t SLOT_COUNT = 4097;    // slots 0..4096

using RecordArray = std::array<Record, SLOT_COUNT>;

}  // namespace sorttest
