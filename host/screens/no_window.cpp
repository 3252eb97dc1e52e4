// The window where the program was built without SDL2.
#include "host/screens/window.h"

namespace pc {

bool window_built_in() { return false; }

std::unique_ptr<Presenter> make_window_presenter(std::string_view, Phosphor, std::string& error) {
  error = "--display: window is not built into this program";
  return nullptr;
}

}  // namespace pc
