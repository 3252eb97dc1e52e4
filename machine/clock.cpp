#include "machine/clock.h"

#include <algorithm>
#include <ctime>
#include <utility>

namespace pc {

void Clock::pass(std::chrono::nanoseconds wall) {
  if (wall.count() > 0) cycles_ += cycles_in(wall);
  if (cycles_ >= next_alarm_) ring();
}

Clock::Alarm Clock::take_alarm() {
  for (Alarm alarm = 0; alarm < alarms_.size(); ++alarm)
    if (!alarms_[alarm].taken) {
      alarms_[alarm].taken = true;
      return alarm;
    }
  alarms_.push_back({NEVER, nullptr, true});
  return alarms_.size() - 1;
}

void Clock::release_alarm(Alarm alarm) {
  alarms_[alarm] = Set{};
  find_next_alarm();
}

void Clock::set_alarm(Alarm alarm, std::uint64_t cycle, std::function<void()> wake) {
  Set& set = alarms_[alarm];
  set.wake = std::move(wake);
  set.cycle = cycle;
  find_next_alarm();
}

void Clock::clear_alarm(Alarm alarm) {
  alarms_[alarm].cycle = NEVER;
  alarms_[alarm].wake = nullptr;
  find_next_alarm();
}

void Clock::find_next_alarm() {
  // Every charge reaches cycle 0: one heard after each rings always.
  next_alarm_ = heard_ ? 0 : NEVER;
  for (const Set& set : alarms_) next_alarm_ = std::min(next_alarm_, set.cycle);
}

void Clock::ring() {
  if (heard_) heard_();
  // By index: a wake may take another alarm.
  for (Alarm alarm = 0; alarm < alarms_.size(); ++alarm) {
    if (alarms_[alarm].cycle > cycles_) continue;
    // Disarmed before the wake runs, so that it rings once for this cycle; the wake is moved
    // out so that it may set its alarm's next while it runs.
    alarms_[alarm].cycle = NEVER;
    const std::function<void()> wake = std::exchange(alarms_[alarm].wake, nullptr);
    if (wake) wake();
  }
  find_next_alarm();
}

std::chrono::nanoseconds Clock::duration_of(std::uint64_t cycles) {
  const auto whole = cycles / HZ;
  const auto rest = cycles % HZ;
  return std::chrono::nanoseconds(static_cast<std::int64_t>(whole * 1'000'000'000ULL + rest * 1'000'000'000ULL / HZ));
}

std::uint64_t Clock::cycles_in(std::chrono::nanoseconds duration) {
  const auto ns = static_cast<std::uint64_t>(duration.count());
  return ns / 1'000'000'000ULL * HZ + ns % 1'000'000'000ULL * HZ / 1'000'000'000ULL;
}

TimeOfDay Clock::time_of_day() const {
  if (source_ == ClockSource::Host) return time_of_day_from_micros(host_micros_of_day());
  const auto elapsed = static_cast<std::uint64_t>(duration_of(cycles_).count() / 1000);
  const std::uint64_t micros_of_day = (start_micros_ + elapsed) % MICROS_PER_DAY;
  if (source_ == ClockSource::Ticks) return time_of_day_from_ticks(ticks_of_day(micros_of_day));
  return time_of_day_from_micros(micros_of_day);
}

namespace {

TimeOfDay time_of_day_from_hundredths(std::uint64_t hundredths) {
  return TimeOfDay{static_cast<std::uint8_t>(hundredths / 360'000), static_cast<std::uint8_t>(hundredths / 6'000 % 60),
                   static_cast<std::uint8_t>(hundredths / 100 % 60), static_cast<std::uint8_t>(hundredths % 100)};
}

}  // namespace

TimeOfDay time_of_day_from_micros(std::uint64_t micros_of_day) {
  return time_of_day_from_hundredths(micros_of_day % Clock::MICROS_PER_DAY / 10'000);
}

std::uint32_t ticks_of_day(std::uint64_t micros_of_day) {
  const std::uint64_t ticks = micros_of_day % Clock::MICROS_PER_DAY * TIMER_HZ / (COUNTS_PER_TICK * 1'000'000);
  // The day at the timer's rate is a few thousandths of a tick longer than 0x1800B0 ticks.
  return static_cast<std::uint32_t>(ticks % TICKS_PER_DAY);
}

TimeOfDay time_of_day_from_ticks(std::uint32_t ticks) {
  return time_of_day_from_hundredths(ticks * COUNTS_PER_TICK * 100 / TIMER_HZ);
}

std::uint64_t host_micros_of_day() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch() % std::chrono::seconds(1)).count();
  return (static_cast<std::uint64_t>(local.tm_hour) * 3600 + static_cast<std::uint64_t>(local.tm_min) * 60 +
          static_cast<std::uint64_t>(local.tm_sec)) *
             1'000'000ULL +
         static_cast<std::uint64_t>(micros < 0 ? 0 : micros);
}

}  // namespace pc
