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

// A record a key comparison reads that is no slot of the array: the quicksorts' partitioning
// record, held apart from it.
inline constexpr std::uint16_t HELD_RECORD = 0xFFFF;

// An instrument told of each key comparison a sort makes, before its answer is used: the two
// records compared, in the order the comparison reads them, each where it is (a slot, 0
// included, or HELD_RECORD) and what it holds.
class CompareWatcher {
 public:
  virtual ~CompareWatcher() = default;
  virtual void compared(std::uint16_t first, std::uint16_t second, const Record& first_record,
                        const Record& second_record) = 0;
};

}  // namespace sorttest
