#pragma once
#include <string_view>

// The terminal of standard input and output, taken over by the terminal screen or the menu.
namespace pc {

// Keys one by one, unechoed, Enter as a carriage return, Ctrl+C still interrupting, Ctrl+Z and
// Ctrl+\ doing nothing (they would leave the terminal taken over); the alternate screen,
// cleared, and no cursor. Keys typed ahead stay to be read. The interrupt handler gives it back.
void take_over_terminal();
// Restores the modes and the normal screen; async-signal-safe, and nothing when not taken over.
void give_back_terminal();
bool terminal_taken_over();

// Writes all the bytes to standard output, going on after a signal.
void write_to_terminal(std::string_view bytes);

}  // namespace pc
