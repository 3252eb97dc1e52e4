#pragma once
#include <cstdint>
#include <vector>

#include "machine/clock.h"

namespace pc {

// The PC's speaker as its timer made it sound: channel 2 of the timer divides the timer's
// 1193180 Hz by its count into a square wave, and the speaker gate lets that wave through or
// silences it. Every change is kept, stamped with the emulated cycle it takes effect at, so
// that what the speaker plays depends on the run alone, as the picture does; whoever plays it
// reads the changes in order.
class Speaker {
 public:
  // The firmware's beep: about 896 Hz for half a second.
  static constexpr std::uint16_t BEEP_COUNT = 1331;
  static constexpr std::uint64_t BEEP_CYCLES = Clock::HZ / 2;

  // The speaker's state from `cycle` on. A count of 0 divides by 65536, as the timer's does.
  struct Change {
    std::uint64_t cycle;
    std::uint16_t count;
    bool on;
    friend bool operator==(const Change&, const Change&) = default;
  };

  // Loads channel 2's count at `cycle`.
  void set_count(std::uint16_t count, std::uint64_t cycle) { record(count, on_, cycle); }
  // Opens or closes the speaker gate at `cycle`.
  void set_gate(bool on, std::uint64_t cycle) { record(count_, on, cycle); }
  // Sounds the firmware's beep from `cycle`. A beep within another goes on where that one ends,
  // so that the sound lasts to the end of the later one.
  void beep(std::uint64_t cycle) {
    set_count(BEEP_COUNT, cycle);
    set_gate(true, cycle);
    set_gate(false, cycle + BEEP_CYCLES);
  }

  // The square wave's frequency for a count, in hertz.
  static double frequency(std::uint16_t count) {
    return static_cast<double>(TIMER_HZ) / (count == 0 ? 65536.0 : static_cast<double>(count));
  }
  // Every change so far, in the order of their cycles.
  const std::vector<Change>& changes() const { return changes_; }

 private:
  // A change never takes effect before the one made earlier: a stamp that would go back in time
  // is taken as the earlier change's.
  void record(std::uint16_t count, bool on, std::uint64_t cycle) {
    if (!changes_.empty() && cycle < changes_.back().cycle) cycle = changes_.back().cycle;
    count_ = count;
    on_ = on;
    changes_.push_back({cycle, count, on});
  }

  std::uint16_t count_ = 0;
  bool on_ = false;
  std::vector<Change> changes_;
};

}  // namespace pc
