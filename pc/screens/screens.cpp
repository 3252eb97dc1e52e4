#include "pc/screens/screens.h"

#include <unistd.h>

#include <cstdio>

#include "pc/screens/headless.h"

namespace pc {

std::unique_ptr<Screen> make_screen(const Settings& settings, std::string& error) {
  switch (settings.display) {
    case DisplayKind::Terminal:
    case DisplayKind::Window:
      error = "--display: " + std::string(settings.display == DisplayKind::Window ? "window" : "terminal") +
              " is not built into this program";
      return nullptr;
    case DisplayKind::Automatic:
    case DisplayKind::None:
      break;
  }
  return std::make_unique<HeadlessScreen>(STDIN_FILENO, stdout);
}

}  // namespace pc
