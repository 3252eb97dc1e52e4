#include "host/screens/screens.h"

#include <unistd.h>

#include <cstdio>

#include "host/screens/headless.h"
#include "host/screens/pacing.h"
#include "host/screens/terminal.h"
#include "host/screens/window.h"

namespace pc {

namespace {

// The display to use when none was asked for: a window where one can be shown, else the
// terminal when the program runs in one, else none.
DisplayKind chosen(DisplayKind asked) {
  if (asked != DisplayKind::Automatic) return asked;
  if (display_present() && window_built_in()) return DisplayKind::Window;
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) return DisplayKind::Terminal;
  return DisplayKind::None;
}

}  // namespace

std::unique_ptr<FrameScreen> make_screen(const Settings& settings, std::string_view program, std::string& error) {
  const DisplayKind display = chosen(settings.display);
  std::unique_ptr<Presenter> presenter;
  if (display == DisplayKind::Window) {
    presenter = make_window_presenter(program, settings.colour, error);
    // Asked for nothing in particular, a window that cannot open gives way to the terminal.
    if (!presenter && settings.display == DisplayKind::Automatic && ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
      error.clear();
      presenter = make_terminal_presenter(error);
    }
  } else if (display == DisplayKind::Terminal) {
    presenter = make_terminal_presenter(error);
  }
  if (display == DisplayKind::None || (!presenter && settings.display == DisplayKind::Automatic)) {
    error.clear();
    return std::make_unique<HeadlessScreen>(STDIN_FILENO, stdout);
  }
  if (!presenter) return nullptr;
  return std::make_unique<PacedScreen>(std::move(presenter), std::string(program), settings.speed, stdout);
}

}  // namespace pc
