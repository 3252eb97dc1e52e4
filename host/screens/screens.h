#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "host/options.h"
#include "host/problem.h"
#include "host/screens/frame_screen.h"

namespace pc {

// The display to use when `asked` is none in particular: a window where one can be shown, else
// the terminal when the program runs in one, else none.
DisplayKind chosen_display(DisplayKind asked);

// Says on standard error, for a run that asked for no display in particular, why its window
// did not open (the cause of the problem opening it answered) and what shows instead.
void say_window_gave_way(std::string_view program, const Problem& problem, bool on_terminal);

// Makes the screen the settings ask for, for the program named; on failure answers null and
// says why in `error`.
std::unique_ptr<FrameScreen> make_screen(const Settings& settings, std::string_view program, std::string& error);

}  // namespace pc
