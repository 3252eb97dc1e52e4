#pragma once
#include <cstdint>

#include "machine/clock.h"
#include "machine/machine.h"

// The operating system and firmware services that the programs call, over the emulated PC.
namespace pc {

// Mode 6: 640 x 200 two-colour graphics, memory cleared, cursor at the top left. Mode 3: the
// text screen is back.
void SET_VIDEO_MODE(Machine& machine, std::uint8_t mode);

// Writes every character of `text` up to its first "$", which ends it and is not written.
void PRINT_STRING(Machine& machine, const char* text);

// Writes one character at the cursor.
void CHAR_OUTPUT(Machine& machine, std::uint8_t code);

// Waits for a key, echoes its character at the cursor and returns it.
std::uint8_t CHAR_INPUT_ECHO(Machine& machine);

// The current time of day.
TimeOfDay READ_CLOCK(Machine& machine);

// Ends the program with a return code; does not return.
[[noreturn]] void EXIT_PROGRAM(Machine& machine, std::uint8_t code);

}  // namespace pc
