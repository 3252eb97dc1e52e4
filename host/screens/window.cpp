// Finds and loads the window's module when a run shows a window.
#include "host/screens/window.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/run/highlight.h"
#include "host/run/modules.h"
#include "host/screens/window_module.h"
#include "machine/machine.h"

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

// The module's table of functions, loaded for the rest of the process: its code runs until the
// screen and the sound are gone. Null, with the problem in `error`, when it cannot be loaded or
// was built for another version of its interface.
const sorttest_window_module* module_table(const std::string& module, Problem& error) {
  void* entry = module_entry(module, SORTTEST_WINDOW_TABLE_ENTRY, error);
  if (entry == nullptr) return nullptr;
  const sorttest_window_module* table = reinterpret_cast<decltype(&sorttest_window_table)>(entry)();
  if (table == nullptr || table->interface != SORTTEST_WINDOW_INTERFACE) {
    error = module + " is of another version than this program";
    return nullptr;
  }
  return table;
}

// What a window that did not open says: "--display: cannot open a window: " and why.
Problem cannot_open(const Problem& why) { return why.about(WINDOW_PROBLEM).about("--display"); }

// The module's table, for a window; null, with the reason in `error`, when the module is not
// there or no display is named to show a window on.
const sorttest_window_module* window_table(Problem& error) {
  const std::string module = window_module();
  if (module.empty()) {
    error = "--display: window is not built into this program";
    return nullptr;
  }
  if (!display_present()) {
    error = cannot_open(Problem("neither DISPLAY nor WAYLAND_DISPLAY is set"));
    return nullptr;
  }
  const sorttest_window_module* table = module_table(module, error);
  if (table == nullptr) error = cannot_open(error);
  return table;
}

// Room for what the module says when something does not open.
using ModuleMessage = std::array<char, 512>;

sorttest_text text_of(std::string_view text) { return {text.data(), text.size()}; }

sorttest_colours colours_of(Phosphor colour) { return {lit_rgb(colour), highlight_rgb(colour)}; }

// A machine's picture as the module takes it: its rows top to bottom, without the adapter's
// interleave.
class PictureRows {
 public:
  // With `highlight`, its marks of the columns as `marked`.
  sorttest_picture of(const VideoMemory::Bytes& screen, const Highlight* highlight, Highlighting marked) {
    for (int y = 0; y < VideoMemory::HEIGHT; ++y)
      std::memcpy(rows_.data() + static_cast<std::size_t>(y) * VideoMemory::BYTES_PER_ROW,
                  screen.data() + VideoMemory::offset_of(0, static_cast<std::uint16_t>(y)), VideoMemory::BYTES_PER_ROW);
    if (highlight == nullptr) return {rows_.data(), nullptr};
    marks_ = highlight->marks(marked);
    return {rows_.data(), marks_.data()};
  }

 private:
  std::array<std::uint8_t, VideoMemory::BYTES_PER_ROW * VideoMemory::HEIGHT> rows_{};
  Highlight::Ages marks_{};
};

// One of the module's windows, and what the person watching does in it.
class ModuleWindow {
 public:
  ModuleWindow(const sorttest_window_module& table, sorttest_window* window) : table_(table), window_(window) {}
  ModuleWindow(const ModuleWindow&) = delete;
  ModuleWindow& operator=(const ModuleWindow&) = delete;
  ~ModuleWindow() { close(); }

  const sorttest_window_module& table() const { return table_; }
  sorttest_window* window() const { return window_; }

  // The module's clock for the deadline is CLOCK_MONOTONIC, which the host's steady clock reads.
  void listen(WallTime deadline, std::vector<Input>& inputs) {
    if (window_ == nullptr) return;
    std::array<sorttest_input, 64> heard{};
    const std::size_t count = table_.listen(window_, deadline.count(), heard.data(), heard.size());
    for (std::size_t i = 0; i < count && i < heard.size(); ++i)
      inputs.push_back({static_cast<Input::Kind>(heard[i].kind), heard[i].code, heard[i].at});
  }
  void toggle_full_screen() {
    if (window_ != nullptr) table_.toggle_full_screen(window_);
  }
  void close() {
    if (window_ != nullptr) table_.close(window_);
    window_ = nullptr;
  }

 private:
  const sorttest_window_module& table_;
  sorttest_window* window_;
};

// A program's or a race's view (`View`) in one of the module's windows: what is done in it, and its end.
template <class View>
class OnModuleWindow : public View {
 public:
  OnModuleWindow(const sorttest_window_module& table, sorttest_window* window) : window_(table, window) {}
  void listen(WallTime deadline, std::vector<Input>& inputs) override { window_.listen(deadline, inputs); }
  WallTime now() const override { return host_now(); }
  void toggle_full_screen() override { window_.toggle_full_screen(); }
  void close() override { window_.close(); }

 protected:
  ModuleWindow window_;
};

// One program's run in the module's window.
class ProgramOnWindow final : public OnModuleWindow<Presenter> {
 public:
  using OnModuleWindow::OnModuleWindow;
  void show(const Machine& machine, const Status& status) override {
    if (window_.window() == nullptr) return;
    const std::string title = status_text(status, std::string::npos, " - ");
    const auto stretches = [](const std::vector<Timeline::Stretch>& from, std::vector<sorttest_stretch>& to) {
      to.clear();
      for (const Timeline::Stretch& stretch : from) to.push_back({stretch.from, stretch.to});
    };
    stretches(status.timeline.phases, phases_);
    stretches(status.timeline.waits, waits_);
    const VideoMemory& video = status.picture != nullptr ? *status.picture : machine.video;
    const sorttest_program_frame frame{
        rows_.of(video.bytes(), status.highlight, status.marked),
        text_of(title),
        status.timeline.shown,
        status.timeline.end,
        phases_.data(),
        phases_.size(),
        waits_.data(),
        waits_.size(),
        status.position.empty() ? 0 : 1,
    };
    window_.table().show_program(window_.window(), &frame);
  }

 private:
  PictureRows rows_;
  std::vector<sorttest_stretch> phases_, waits_;
};

// The race on the module's race window: each frame its screens and labels, as the race has them.
class RaceOnWindow final : public OnModuleWindow<RaceView> {
 public:
  RaceOnWindow(const sorttest_window_module& table, sorttest_window* window, std::size_t tiles)
      : OnModuleWindow(table, window), rows_(tiles) {}
  void show(const Race& race, const Status& status) override {
    if (window_.window() == nullptr) return;
    const std::vector<Race::Label> labels = race.labels();
    std::vector<sorttest_race_tile> tiles;
    for (std::size_t i = 0; i < race.size() && i < rows_.size(); ++i)
      tiles.push_back({rows_[i].of(race.screen(i), status.highlights != nullptr ? &(*status.highlights)[i] : nullptr,
                                   status.marked),
                       text_of(labels[i].program), text_of(labels[i].standing)});
    const std::vector<std::string> help = status.help ? race_help_lines(status) : std::vector<std::string>{};
    std::vector<sorttest_text> lines;
    for (const std::string& line : help) lines.push_back(text_of(line));
    const std::string title = status_text(status, std::string::npos, " - ");
    const sorttest_race_frame frame{tiles.data(), tiles.size(), text_of(title), lines.data(), lines.size()};
    window_.table().show_race(window_.window(), &frame);
  }

 private:
  std::vector<PictureRows> rows_;  // one for each tile
};

// The host's audio device in the module.
class ModuleAudio final : public SampleSink {
 public:
  ModuleAudio(const sorttest_window_module& table, sorttest_audio* audio) : table_(table), audio_(audio) {}
  ModuleAudio(const ModuleAudio&) = delete;
  ModuleAudio& operator=(const ModuleAudio&) = delete;
  ~ModuleAudio() override { table_.close_audio(audio_); }
  void play(std::span<const std::int16_t> samples) override { table_.play(audio_, samples.data(), samples.size()); }

 private:
  const sorttest_window_module& table_;
  sorttest_audio* audio_;
};

}  // namespace

std::unique_ptr<Presenter> make_window_presenter(std::string_view program, Phosphor colour, Problem& error) {
  const sorttest_window_module* table = window_table(error);
  if (table == nullptr) return nullptr;
  ModuleMessage problem{};
  sorttest_window* window =
      table->open_program_window(text_of(program), colours_of(colour), problem.data(), problem.size());
  if (window == nullptr) {
    error = cannot_open(Problem(problem.data()));
    return nullptr;
  }
  return std::make_unique<ProgramOnWindow>(*table, window);
}

std::unique_ptr<RaceView> make_race_window(std::size_t tiles, Phosphor colour, Problem& error) {
  const sorttest_window_module* table = window_table(error);
  if (table == nullptr) return nullptr;
  ModuleMessage problem{};
  sorttest_window* window = table->open_race_window(tiles, colours_of(colour), problem.data(), problem.size());
  if (window == nullptr) {
    error = cannot_open(Problem(problem.data()));
    return nullptr;
  }
  return std::make_unique<RaceOnWindow>(*table, window, tiles);
}

std::unique_ptr<SampleSink> open_audio_device(Problem& error, std::uint8_t channels) {
  const std::string module = window_module();
  if (module.empty()) {
    error = "it needs SDL2, which is not built into this program";
    return nullptr;
  }
  const sorttest_window_module* table = module_table(module, error);
  if (table == nullptr) return nullptr;
  ModuleMessage problem{};
  sorttest_audio* audio = table->open_audio(SAMPLE_RATE, channels, static_cast<std::uint16_t>(SOUND_BUFFER),
                                            problem.data(), problem.size());
  if (audio == nullptr) {
    error = Problem(problem.data());
    return nullptr;
  }
  return std::make_unique<ModuleAudio>(*table, audio);
}

}  // namespace pc
