#pragma once
#include <cstdint>

#include "program/work_area.h"

// The fixed-seed test data: every run of every program starts from the same records.
namespace sorttest {

inline constexpr std::uint16_t KEY_LETTERS = 25;  // 'A' to 'Y', never 'Z'

// Advances the generator state one step: state x multiplier + increment, modulo 2^32.
void NEXT_RANDOM(WorkArea& w);

// The letter that the high half of a generator state gives.
std::uint8_t letter_from(std::uint16_t high_half);

// Writes slots 1 to 4096: two letters, a blank, the slot number in four digits, a carriage return.
void FILL_RECORDS(WorkArea& w);

}  // namespace sorttest
