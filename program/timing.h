#pragma once
#include <cstdint>

#include "program/work_area.h"

// Reading the clock around a timed routine and printing the readings and their difference.
namespace sorttest {

// Reads the time of day into a TimeTable slot.
void GET_TIME(WorkArea& w, std::uint8_t slot);

// Prints a TimeTable slot as " HH:MM:SS.hh" (the hour's tens digit blank when 0) and a line end.
void PRINT_TIME(WorkArea& w, std::uint8_t slot);

// Stores the slot after `start_slot` minus `start_slot` into RESULT_SLOT, modulo 24 hours.
void ELAPSED_TIME(WorkArea& w, std::uint8_t start_slot);

// Carriage return, line feed.
void NEW_LINE(WorkArea& w);

}  // namespace sorttest
