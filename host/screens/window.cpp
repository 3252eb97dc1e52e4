// Finds and loads the window's module when a run shows a window.
#include "host/screens/window.h"

#include <cstdlib>
#include <vector>

#include "host/modules.h"
#include "host/screens/window_module.h"

#ifndef SORTTEST_WINDOW_MODULE
#define SORTTEST_WINDOW_MODULE ""  // built without the window
#endif

namespace pc {
namespace {

// The module's path, or empty when it is not there.
std::string window_module() { return installed_module(SORTTEST_WINDOW_MODULE); }

}  // namespace

bool window_built_in() { return !window_module().empty(); }

bool display_present() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') return true;
  return false;
}

namespace {

// What a window that did not open says: "--display: cannot open a window: " and why.
std::string cannot_open(std::string_view why) { return std::string("--display: ").append(WINDOW_PROBLEM).append(why); }

// The entry point of this name of the module that opens a window; null, with the reason in
// `error`, when the module is not there or no display is named to show a window on.
void* window_entry(const char* name, std::string& error) {
  const std::string module = window_module();
  if (module.empty()) {
    error = "--display: window is not built into this program";
    return nullptr;
  }
  if (!display_present()) {
    error = cannot_open("neither DISPLAY nor WAYLAND_DISPLAY is set");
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

std::unique_ptr<Presenter> make_window_presenter(std::string_view program, Phosphor colour, std::string& error) {
  void* entry = window_entry(OPEN_WINDOW_ENTRY, error);
  if (entry == nullptr) return nullptr;
  std::string problem;
  std::unique_ptr<Presenter> window(reinterpret_cast<OpenWindow>(entry)(program, colour, problem));
  if (!window) error = cannot_open(problem);
  return window;
}

std::unique_ptr<RaceView> make_race_window(std::size_t tiles, Phosphor colour, std::string& error) {
  void* entry = window_entry(OPEN_RACE_WINDOW_ENTRY, error);
  if (entry == nullptr) return nullptr;
  std::string problem;
  RaceWindow* window = reinterpret_cast<OpenRaceWindow>(entry)(tiles, colour, problem);
  if (window == nullptr) {
    error = cannot_open(problem);
    return nullptr;
  }
  return std::make_unique<RaceOnWindow>(window);
}

std::unique_ptr<SampleSink> open_audio_device(std::string& error) {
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
