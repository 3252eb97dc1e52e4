#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "host/run/frame_screen.h"
#include "host/run/problem.h"
#include "host/run/settings.h"

namespace pc {

// The display to use when `asked` is none in particular: a window where one can be shown, else
// the terminal when the program runs in one, else none.
DisplayKind chosen_display(DisplayKind asked);

// Says on standard error, for a run that asked for no display in particular, why its window
// did not open (the cause of the problem opening it answered) and what shows instead.
void say_window_gave_way(std::string_view program, const Problem& problem, bool on_terminal);

// Whether standard input and output are a terminal that a run can be shown on (see
// why_terminal_cannot_be_taken).
bool on_a_terminal();

// The view the settings ask for, of a run or a race: a window, made by make_window(Problem&),
// where one is to be shown, else the terminal's, made by make_terminal(std::string& error).
// Asked for nothing in particular, a window that cannot open gives way, saying so in one line,
// to the terminal when the program runs in one. Null for no view, with the reason in `error`
// when the one asked for cannot be had.
template <typename Window, typename Terminal>
auto open_view(const Settings& settings, std::string_view program, Window make_window, Terminal make_terminal,
               std::string& error) -> decltype(make_terminal(error)) {
  const DisplayKind display = chosen_display(settings.display);
  if (display == DisplayKind::Window) {
    Problem problem;
    if (auto window = make_window(problem)) return window;
    if (settings.display != DisplayKind::Automatic) {
      error = problem.line();
      return nullptr;
    }
    const bool on_terminal = on_a_terminal();
    say_window_gave_way(program, problem, on_terminal);
    return on_terminal ? make_terminal(error) : nullptr;
  }
  return display == DisplayKind::Terminal ? make_terminal(error) : nullptr;
}

// Makes the screen the settings ask for, for a run of `program` that `title` names ("heapsort
// on sorted"); on failure answers null and says why in `error`.
std::unique_ptr<FrameScreen> make_screen(const Settings& settings, std::string_view program, std::string_view title,
                                         std::string& error);

}  // namespace pc
