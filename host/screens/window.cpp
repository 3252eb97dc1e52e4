// Finds and loads the window's module when a run shows a window.
#include "host/screens/window.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

#include "host/screens/window_module.h"

#ifndef SORTTEST_WINDOW_MODULE
#define SORTTEST_WINDOW_MODULE ""  // built without the window
#endif

namespace pc {
namespace {

// The module's path, or empty when it is not there. It is looked for relative to the running
// program's own folder, so that a build tree and an installed tree each find their own.
std::string window_module() {
  const std::string_view relative = SORTTEST_WINDOW_MODULE;
  if (relative.empty()) return {};
  std::array<char, 4096> self{};
  const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (length <= 0) return {};
  std::string path(self.data(), static_cast<std::size_t>(length));
  path.resize(path.rfind('/') + 1);
  path += relative;
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? path : std::string{};
}

}  // namespace

bool window_built_in() { return !window_module().empty(); }

bool display_present() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') return true;
  return false;
}

std::unique_ptr<Presenter> make_window_presenter(std::string_view program, Phosphor colour, std::string& error) {
  const std::string module = window_module();
  if (module.empty()) {
    error = "--display: window is not built into this program";
    return nullptr;
  }
  const std::string cannot = std::string("--display: ").append(WINDOW_PROBLEM);
  if (!display_present()) {
    error = cannot + "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return nullptr;
  }
  // Loaded for the rest of the process: the window's code runs until the screen is gone.
  void* loaded = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  void* entry = loaded != nullptr ? ::dlsym(loaded, OPEN_WINDOW_ENTRY) : nullptr;
  if (entry == nullptr) {
    const char* why = ::dlerror();
    error = cannot + (why != nullptr ? why : module + " has no window in it");
    return nullptr;
  }
  std::string problem;
  std::unique_ptr<Presenter> window(reinterpret_cast<OpenWindow>(entry)(program, colour, problem));
  if (!window) error = cannot + problem;
  return window;
}

}  // namespace pc
