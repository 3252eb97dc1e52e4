#pragma once
#include <cstdint>

namespace pc {

class Machine;

// An instrument that watches a run from the side (a trace, a capture, the stats, a recording):
// the program's display reports each bar it plots, the machine each wait for a key and each
// reading of the clock. None is attached unless asked for.
class Probe {
 public:
  virtual ~Probe() = default;
  // A bar was plotted for `slot` from the record whose first bytes are `record`.
  virtual void bar_plotted(std::uint16_t /*slot*/, const std::uint8_t* /*record*/) {}
  // The program is about to wait for a key.
  virtual void key_wait(const Machine&) {}
  // The wait is over: a key is in the buffer and about to be echoed.
  virtual void key_taken(const Machine&) {}
  // The program read the time of day; the clock stands at the time it was given.
  virtual void clock_read(const Machine&) {}
};

}  // namespace pc
