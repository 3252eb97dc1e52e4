// Finds and loads the window's module when a run shows a window.
#include "host/screens/window.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <vector>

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

namespace {

// The module's entry point of this name, loaded for the rest of the process: its code runs
// until the screen and the sound are gone. Null, with the problem in `error`, when there is none.
void* module_entry(const std::string& module, const char* name, Problem& error) {
  void* loaded = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  void* entry = loaded != nullptr ? ::dlsym(loaded, name) : nullptr;
  if (entry == nullptr) {
    const char* why = ::dlerror();
    error = why != nullptr ? Problem(why) : Problem(module + " has no " + name + " in it");
  }
  return entry;
}

}  // namespace

namespace {

// What a window that did not open says: "--display: cannot open a window: " and why.
Problem cannot_open(const Problem& why) { return why.about(WINDOW_PROBLEM).about("--display"); }

// The entry point of this name of the module that opens a window; null, with the reason in
// `error`, when the module is not there or no display is named to show a window on.
void* window_entry(const char* name, Problem& error) {
  const std::string module = window_module();
  if (module.empty()) {
    error = "--display: window is not built into this program";
    return nullptr;
  }
  if (!display_present()) {
    error = cannot_open(Problem("neither DISPLAY nor WAYLAND_DISPLAY is set"));
    return nullptr;
  }
  void* entry = module_entry(module, name, error);
  if (entry == nullptr) error = cannot_open(error);
  return entry;
}

// The race on the module's race window: each frame its screens and labels, as the race has them.
class RaceOnWindow final : public RaceView {
 public:
  explicit RaceOnWindow(RaceWindow* window) : window_(window) {}
  void show(const Race& race, const Status& status) override {
    const std::vector<Race::Label> labels = race.labels();
    std::vector<RaceTile> tiles;
    for (std::size_t i = 0; i < race.size(); ++i)
      tiles.push_back({&race.screen(i), labels[i].program, labels[i].standing,
                       status.highlights != nullptr ? &(*status.highlights)[i].ages() : nullptr});
    window_->show(tiles, status, status.help ? race_help_lines(status) : std::vector<std::string>{});
  }
  void listen(WallTime deadline, std::vector<Input>& inputs) override { window_->listen(deadline, inputs); }
  WallTime now() const override { return host_now(); }
  void toggle_full_screen() override { window_->toggle_full_screen(); }
  void close() override { window_->close(); }

 private:
  std::unique_ptr<RaceWindow> window_;
};

}  // namespace

std::unique_ptr<Presenter> make_window_presenter(std::string_view program, Phosphor colour, Problem& error) {
  void* entry = window_entry(OPEN_WINDOW_ENTRY, error);
  if (entry == nullptr) return nullptr;
  Problem problem;
  std::unique_ptr<Presenter> window(reinterpret_cast<OpenWindow>(entry)(program, colour, problem));
  if (!window) error = cannot_open(problem);
  return window;
}

std::unique_ptr<RaceView> make_race_window(std::size_t tiles, Phosphor colour, Problem& error) {
  void* entry = window_entry(OPEN_RACE_WINDOW_ENTRY, error);
  if (entry == nullptr) return nullptr;
  Problem problem;
  RaceWindow* window = reinterpret_cast<OpenRaceWindow>(entry)(tiles, colour, problem);
  if (window == nullptr) {
    error = cannot_open(problem);
    return nullptr;
  }
  return std::make_unique<RaceOnWindow>(window);
}

std::unique_ptr<SampleSink> open_audio_device(Problem& error) {
  const std::string module = window_module();
  if (module.empty()) {
    error = "it needs SDL2, which is not built into this program";
    return nullptr;
  }
  void* entry = module_entry(module, OPEN_AUDIO_ENTRY, error);
  if (entry == nullptr) return nullptr;
  std::unique_ptr<SampleSink> device(reinterpret_cast<OpenAudio>(entry)(error));
  return device;
}

}  // namespace pc
