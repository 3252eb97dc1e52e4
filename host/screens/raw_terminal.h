#pragma once
#include <string>
#include <string_view>

// The terminal of standard input and output, taken over by the terminal screen or the menu.
namespace pc {

// Why standard input and output cannot be taken over, or empty when they can: they must be a
// terminal, and one that TERM names as able to move its cursor; unset, empty or "dumb" (an
// editor's shell buffer, a serial console) has no alternate screen and no cursor codes.
std::string why_terminal_cannot_be_taken();

// Saves the terminal's modes and takes it over: keys one by one, unechoed, Enter as a carriage
// return, Ctrl+C, Ctrl+\ and Ctrl+Z still sending their signals; the alternate screen, cleared,
// and no cursor. Keys typed ahead stay to be read. The signal handlers give it back on every
// way out and before a stop. A process in the background stops here (SIGTTOU) and goes on
// once it is brought to the foreground.
void take_over_terminal();
// After a stop: takes the terminal over again with the modes saved before.
void take_terminal_again();
// Whether the process went on after a stop since the terminal was last taken (it is to be
// taken again, and everything drawn again).
bool terminal_continued();
// Restores the modes and the normal screen; async-signal-safe, and nothing when not taken
// over. In the background the terminal belongs to another job and is left alone. It never
// waits long on a terminal that takes no more output: the screen's codes are then given up on,
// the modes restored all the same.
void give_back_terminal();

// Writes all the bytes to standard output, going on after a signal.
void write_to_terminal(std::string_view bytes);

}  // namespace pc
