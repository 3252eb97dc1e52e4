#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "machine/cost_model.h"

namespace pc {

// A time of day as the operating system reports it.
struct TimeOfDay {
  std::uint8_t hours = 0;
  std::uint8_t minutes = 0;
  std::uint8_t seconds = 0;
  std::uint8_t hundredths = 0;
  friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

// Where the time of day comes from.
enum class ClockSource : std::uint8_t {
  Emulated,  // the start time plus the emulated cost of the work done, exact to the hundredth
  Ticks,     // the same time as the PC's system read it: from the count of its timer's ticks
  Host,      // the host's own local time of day, for measuring this machine
};

using Tallies = std::array<std::uint64_t, TALLY_SLOTS>;

// The emulated PC's clock: emulated time is the cycles of work charged to it, never the wall
// clock, so the times a program prints depend only on the program.
class Clock {
 public:
  static constexpr std::uint64_t HZ = 4'772'727;  // 14.31818 MHz crystal divided by three
  static constexpr std::uint64_t MICROS_PER_DAY = 86'400'000'000ULL;
  static constexpr std::uint64_t NEVER = std::numeric_limits<std::uint64_t>::max();

  // Emulated time of day at cycle 0, in microseconds since midnight.
  void start_at(std::uint64_t micros_of_day) { start_micros_ = micros_of_day % MICROS_PER_DAY; }
  void set_source(ClockSource source) { source_ = source; }
  std::uint64_t start_micros() const { return start_micros_; }
  ClockSource source() const { return source_; }

  // Charges work to the clock and to its counter; rings the alarms whose cycle is reached.
  // One comparison with the earliest alarm is all that the work pays for them.
  void charge(const Cost& cost, std::uint64_t count = 1) {
    tallies_[cost.tally.index()] += count;
    cycles_ += cost.cycles * count;
    if (cycles_ >= next_alarm_) [[unlikely]]
      ring();
  }
  // Whether `cycles` more would reach an alarm. A piece of work made of several charges may
  // make them all at its end, with charge_quietly, when none would ring an alarm: only an
  // alarm's wake looks at the clock while the work goes on. charge_quietly is charge without
  // the alarm test, so alarm_within must answer for everything that charge tests.
  bool alarm_within(std::uint64_t cycles) const { return cycles_ + cycles >= next_alarm_; }
  void charge_quietly(const Cost& cost, std::uint64_t count = 1) {
    tallies_[cost.tally.index()] += count;
    cycles_ += cost.cycles * count;
  }
  // How many charges of `cost` in a row ring no alarm: a loop whose steps each cost that may
  // make so many of them and charge them together, the next step then charged on its own.
  std::uint64_t charges_before_alarm(const Cost& cost) const {
    return next_alarm_ > cycles_ ? (next_alarm_ - cycles_ - 1) / cost.cycles : 0;
  }
  // Time that passes without work, as while the machine waits for a key.
  void pass(std::chrono::nanoseconds wall);

  // Calls `heard` after every charge from now on, before any alarm the charge reaches rings: for
  // an instrument that must hear each piece of work as it is charged. An empty one stops it.
  // While it is set, every charge takes the alarms' slow path, and no work is charged quietly.
  void hear_every_charge(std::function<void()> heard) {
    heard_ = std::move(heard);
    find_next_alarm();
  }

  // The alarms the clock keeps, one for each instrument that wakes on emulated time, named by
  // the handle it takes: each holds one wake at a time. When several ring at one cycle, the
  // one taken first rings first.
  using Alarm = std::size_t;
  // A new alarm, not set; given back with release_alarm, it may be taken again.
  Alarm take_alarm();
  void release_alarm(Alarm alarm);
  // Calls `wake` once when the emulated cycle count reaches `cycle`, replacing the alarm's
  // earlier wake. A wake may set its own alarm's next.
  void set_alarm(Alarm alarm, std::uint64_t cycle, std::function<void()> wake);
  void clear_alarm(Alarm alarm);

  // Sets the cycles and the counters as they stood at a moment of a run, to show it again; the
  // alarms are left as they are.
  void restore(std::uint64_t cycles, const Tallies& tallies) {
    cycles_ = cycles;
    tallies_ = tallies;
  }

  std::uint64_t cycles() const { return cycles_; }
  const Tallies& tallies() const { return tallies_; }
  std::uint64_t tally(Counter counter) const { return tallies_[counter.index()]; }
  static std::chrono::nanoseconds duration_of(std::uint64_t cycles);
  static std::uint64_t cycles_in(std::chrono::nanoseconds duration);

  // The time of day as the operating system reads it from the source: truncated to hundredths.
  TimeOfDay time_of_day() const;

 private:
  struct Set {
    std::uint64_t cycle = NEVER;
    std::function<void()> wake;
    bool taken = false;
  };
  void ring();
  void find_next_alarm();

  std::uint64_t cycles_ = 0;
  std::uint64_t start_micros_ = 0;
  std::uint64_t next_alarm_ = NEVER;  // the earliest of the alarms' cycles
  std::vector<Set> alarms_;
  std::function<void()> heard_;  // after every charge, when set
  Tallies tallies_{};
  ClockSource source_ = ClockSource::Emulated;
};

// Microseconds since local midnight on the host now.
std::uint64_t host_micros_of_day();
TimeOfDay time_of_day_from_micros(std::uint64_t micros_of_day);

// The PC's timer ticks every 65536 counts of the crystal divided by 12 (1193182 Hz), about 18.2
// times a second; the firmware keeps the ticks since midnight and turns them back to 0 at
// 0x1800B0. That is the whole day at 1193180 Hz, the rate that the firmware and the system
// reckon with, and the clock's ticks come at that rate.
inline constexpr std::uint64_t TIMER_HZ = 1'193'180;
inline constexpr std::uint64_t COUNTS_PER_TICK = 65'536;
inline constexpr std::uint32_t TICKS_PER_DAY = 0x1800B0;  // 1573040

// The ticks counted since midnight at a time of day: the last tick at or before it.
std::uint32_t ticks_of_day(std::uint64_t micros_of_day);
// The time of day that the system's time service computes from a tick count: the ticks' length
// in hundredths, truncated, so that readings step by 5 or 6 hundredths.
TimeOfDay time_of_day_from_ticks(std::uint32_t ticks);

}  // namespace pc
