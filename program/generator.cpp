#include "program/generator.h"

#include "program/cost_model.h"

namespace sorttest {
namespace {

std::uint8_t next_letter(WorkArea& w) {
  NEXT_RANDOM(w);
  return letter_from(static_cast<std::uint16_t>(w.generator_state >> 16));
}

std::uint8_t digit(unsigned value) { return static_cast<std::uint8_t>('0' + value); }

}  // namespace

void NEXT_RANDOM(WorkArea& w) {
  w.generator_state = w.generator_state * w.generator_multiplier + w.generator_increment;
}

std::uint8_t letter_from(std::uint16_t high_half) {
  return static_cast<std::uint8_t>('A' + ((std::uint32_t{high_half} * KEY_LETTERS) >> 16));
}

void FILL_RECORDS(WorkArea& w) {
  for (unsigned n = 1; n <= FILL_COUNT; ++n) {
    Record& record = w.records[n];
    record.key[0] = next_letter(w);
    record.key[1] = next_letter(w);
    record.blank = ' ';
    record.serial = {digit(n / 1000), digit(n % 1000 / 100), digit(n % 100 / 10), digit(n % 10)};
    record.terminator = '\r';
  }
  w.pc.clock.charge(pc::cost::RECORD_FILL, FILL_COUNT);
}

}  // namespace sorttest
