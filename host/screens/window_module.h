#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/options.h"
#include "host/problem.h"
#include "host/screens/pacing.h"
#include "host/sound.h"
#include "machine/video_memory.h"

// The window lives in a module of its own, the one part of the programs that links SDL2, and
// is loaded only when a run shows a window or plays its sound: a headless run or a tool never
// maps SDL. These are the module's entry points, which the loader finds by their names.

// Opens the window for the program named, lit pixels in the phosphor's colour; answers it, or
// null with the problem in `problem`.
extern "C" pc::Presenter* sorttest_open_window(std::string_view program, pc::Phosphor colour, pc::Problem& problem);

// Opens the host's audio device, with a window or without one; answers it, or null with the
// problem in `problem`.
extern "C" pc::SampleSink* sorttest_open_audio(pc::Problem& problem);

namespace pc {

// One machine of a race as its window shows it: the screen and the two ends of its label.
struct RaceTile {
  const VideoMemory::Bytes* screen;
  std::string_view program;                    // at the label's left: the program and its algorithm
  std::string_view standing;                   // at its right: the time running, then the rank and final time
  const Highlight::Ages* highlight = nullptr;  // with the highlight on, the age of each pixel column
};

// The race's grid in a window: the tiles in as many columns as give them the most room on the
// display, under their labels, the grid scaled sharp to the window at the monitor's shape of
// a pixel, black borders round it; the race's status in the title, and its `help`, when any,
// over the middle of the grid.
class RaceWindow {
 public:
  virtual ~RaceWindow() = default;
  virtual void show(std::span<const RaceTile> tiles, const Status& status, const std::vector<std::string>& help) = 0;
  virtual void listen(WallTime deadline, std::vector<Input>& inputs) = 0;
  virtual void toggle_full_screen() = 0;
  virtual void close() = 0;
};

}  // namespace pc

// Opens the race's window for `tiles` machines, lit pixels in the phosphor's colour; answers
// it, or null with the problem in `problem`.
extern "C" pc::RaceWindow* sorttest_open_race_window(std::size_t tiles, pc::Phosphor colour, pc::Problem& problem);

namespace pc {

inline constexpr const char* OPEN_WINDOW_ENTRY = "sorttest_open_window";
using OpenWindow = decltype(&sorttest_open_window);
inline constexpr const char* OPEN_AUDIO_ENTRY = "sorttest_open_audio";
using OpenAudio = decltype(&sorttest_open_audio);
inline constexpr const char* OPEN_RACE_WINDOW_ENTRY = "sorttest_open_race_window";
using OpenRaceWindow = decltype(&sorttest_open_race_window);

}  // namespace pc
