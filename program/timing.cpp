#include "program/timing.h"

#include "machine/services.h"

namespace sorttest {
namespace {

void print_two_digits(WorkArea& w, std::uint8_t value) {
  pc::CHAR_OUTPUT(w.pc, static_cast<std::uint8_t>('0' + value / 10));
  pc::CHAR_OUTPUT(w.pc, static_cast<std::uint8_t>('0' + value % 10));
}

}  // namespace

void GET_TIME(WorkArea& w, std::uint8_t slot) { w.TimeTable[slot] = pc::READ_CLOCK(w.pc); }

void PRINT_TIME(WorkArea& w, std::uint8_t slot) {
  const TimeStamp& time = w.TimeTable[slot];
  pc::CHAR_OUTPUT(w.pc, ' ');
  const auto tens = static_cast<std::uint8_t>(time.hours / 10);
  pc::CHAR_OUTPUT(w.pc, tens == 0 ? std::uint8_t{' '} : static_cast<std::uint8_t>('0' + tens));
  pc::CHAR_OUTPUT(w.pc, static_cast<std::uint8_t>('0' + time.hours % 10));
  pc::CHAR_OUTPUT(w.pc, ':');
  print_two_digits(w, time.minutes);
  pc::CHAR_OUTPUT(w.pc, ':');
  print_two_digits(w, time.seconds);
  pc::CHAR_OUTPUT(w.pc, '.');
  print_two_digits(w, time.hundredths);
  NEW_LINE(w);
}

void ELAPSED_TIME(WorkArea& w, std::uint8_t start_slot) {
  const TimeStamp& a = w.TimeTable[start_slot];
  const TimeStamp& b = w.TimeTable[start_slot + 1];
  // All four differences with their borrows first, then the corrections: 8-bit signed values.
  auto d1 = static_cast<std::int8_t>(b.hundredths - a.hundredths);
  auto d2 = static_cast<std::int8_t>(b.seconds - a.seconds - (d1 < 0 ? 1 : 0));
  auto d3 = static_cast<std::int8_t>(b.minutes - a.minutes - (d2 < 0 ? 1 : 0));
  auto d4 = static_cast<std::int8_t>(b.hours - a.hours - (d3 < 0 ? 1 : 0));
  if (d1 < 0) d1 = static_cast<std::int8_t>(d1 + 100);
  if (d2 < 0) d2 = static_cast<std::int8_t>(d2 + 60);
  if (d3 < 0) d3 = static_cast<std::int8_t>(d3 + 60);
  if (d4 < 0) d4 = static_cast<std::int8_t>(d4 + 24);
  w.TimeTable[RESULT_SLOT] = TimeStamp{static_cast<std::uint8_t>(d4), static_cast<std::uint8_t>(d3),
                                       static_cast<std::uint8_t>(d2), static_cast<std::uint8_t>(d1)};
}

void NEW_LINE(WorkArea& w) {
  pc::CHAR_OUTPUT(w.pc, '\r');
  pc::CHAR_OUTPUT(w.pc, '\n');
}

}  // namespace sorttest
