#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/options.h"
#include "host/screens/pacing.h"

namespace pc {

// Turns the bytes a terminal sends for keys into inputs: characters as the PC's keyboard gives
// them (Enter is a carriage return, the backspace key a backspace), the function keys F5, F6,
// F9 to F12 as hot keys, the PC's other keys without a character by their scan codes; keys the
// PC has not are dropped. An escape sequence cut off
// at the end of `bytes` stays there for the next call.
void decode_terminal_keys(std::string& bytes, std::vector<Input>& inputs);

// Shows the machine on the terminal of standard input and output: the alternate screen, the
// cursor hidden, keys read raw, everything as it was on every way out and while the process is
// stopped (Ctrl+Z), then taken again and redrawn when it goes on. Answers null, with the reason
// in `error`, when standard input and output are not a terminal.
// Lit dots in the phosphor's colour where the terminal has colours: true colour when COLORTERM
// says so, the 256-colour palette otherwise, none where NO_COLOR is set.
std::unique_ptr<Presenter> make_terminal_presenter(Phosphor colour, std::string& error);

// The control sequence that sets the phosphor's colour on a terminal of this environment, or
// empty for the terminal's own.
std::string terminal_colour(Phosphor colour, const char* no_color, const char* colorterm);

}  // namespace pc
