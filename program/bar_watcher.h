#pragma once
#include <array>
#include <cstdint>

#include "machine/clock.h"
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

// Where a run notes the records its latest key comparison read, each where it is (a slot, 0
// included, or HELD_RECORD), in the order the comparison reads them.
using ComparedNote = std::array<std::uint16_t, 2>;

// An instrument told of each key comparison a sort makes, before its answer is used: the two
// records compared, in the order the comparison reads them, each where it is and what it
// holds. One that wants only the latest comparison at moments of its own (a screen's frame)
// hears none of them: it reads the run's note then, and the run pays nothing for it.
class CompareWatcher {
 public:
  virtual ~CompareWatcher() = default;
  virtual void compared(std::uint16_t, std::uint16_t, const Record&, const Record&) {}
  // Whether it is told of each comparison (compared), or reads the note.
  virtual bool hears_each() const { return true; }
  // At the run's start: where the run notes its latest comparison, and its clock, whose
  // comparisons counter tells how many it has made.
  virtual void reads(const ComparedNote&, const pc::Clock&) {}
  // At the run's end, whichever way it ends: the note is gone, and what it holds now is the last.
  virtual void read_last() {}
};

}  // namespace sorttest
