#include "program/generator.h"

#include "program/cost_model.h"

namespace sorttest {
namespace {

std::uint8_t next_letter(WorkArea& w) {
  NEXT_RANDOM(w);
  return letter_from(static_cast<std::uint16_t>(w.generator_state >> 16));
}

// The next serial, its four decimal digits counted up as an odometer counts: dividing the slot
// number for each digit took more than the rest of the record.
void count_up(std::array<std::uint8_t, 4>& serial) {
  for (auto digit = serial.rbegin(); digit != serial.rend() && ++*digit > '9'; ++digit) *digit = '0';
}

}  // namespace

void NEXT_RANDOM(WorkArea& w) {
  w.generator_state = w.generator_state * w.generator_multiplier + w.generator_increment;
}

std::uint8_t letter_from(std::uint16_t high_half) {
  return static_cast<std::uint8_t>('A' + ((std::uint32_t{high_half} * KEY_LETTERS) >> 16));
}

void FILL_RECORDS(WorkArea& w) {
  std::array<std::uint8_t, 4> serial{'0', '0', '0', '0'};
  for (unsigned n = 1; n <= FILL_COUNT; ++n) {
    count_up(serial);
    const std::uint8_t first = next_letter(w);
    w.records[n] = Record{{first, next_letter(w)}, ' ', serial, '\r'};
  }
  w.pc.clock.charge(pc::cost::RECORD_FILL, FILL_COUNT);
}

}  // namespace sorttest
