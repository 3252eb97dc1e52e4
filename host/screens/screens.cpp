#include "host/screens/screens.h"

#include <unistd.h>

#include <cstdio>

#include "host/run/headless.h"
#include "host/screens/pacing.h"
#include "host/screens/raw_terminal.h"
#include "host/screens/terminal.h"
#include "host/screens/window.h"

namespace pc {

DisplayKind chosen_display(DisplayKind asked) {
  if (asked != DisplayKind::Automatic) return asked;
  if (display_present() && window_built_in()) return DisplayKind::Window;
  if (on_a_terminal()) return DisplayKind::Terminal;
  return DisplayKind::None;
}

void say_window_gave_way(std::string_view program, const Problem& problem, bool on_terminal) {
  std::fprintf(stderr, "%.*s: %s: %s\n", static_cast<int>(program.size()), program.data(), problem.cause().c_str(),
               on_terminal ? "showing in the terminal" : "running without a display");
}

bool on_a_terminal() { return why_terminal_cannot_be_taken().empty(); }

std::unique_ptr<FrameScreen> make_screen(const Settings& settings, std::string_view program, std::string_view title,
                                         std::string& error) {
  std::unique_ptr<Presenter> presenter = open_view(
      settings, title, [&](Problem& problem) { return make_window_presenter(title, settings.colour, problem); },
      [&](std::string& why) { return make_terminal_presenter(settings.colour, why); }, error);
  // Asked for nothing in particular, a run without a view runs headless.
  if (!presenter && (error.empty() || settings.display == DisplayKind::Automatic)) {
    error.clear();
    // Keys typed at a terminal for a run whose output goes elsewhere: each pause says so.
    std::string prompt;
    if (::isatty(STDIN_FILENO) && !::isatty(STDOUT_FILENO))
      prompt = std::string(title) + ": waiting for a key (Enter goes on)\n";
    return std::make_unique<HeadlessScreen>(STDIN_FILENO, stdout, std::move(prompt));
  }
  if (!presenter) return nullptr;
  auto screen =
      std::make_unique<PacedScreen>(std::move(presenter), std::string(title), program, settings.speed, stdout);
  screen->set_highlight(settings.highlight);
  return screen;
}

}  // namespace pc
