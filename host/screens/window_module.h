#pragma once
#include <string>
#include <string_view>

#include "host/options.h"
#include "host/screens/pacing.h"
#include "host/sound.h"

// The window lives in a module of its own, the one part of the programs that links SDL2, and
// is loaded only when a run shows a window or plays its sound: a headless run or a tool never
// maps SDL. These are the module's entry points, which the loader finds by their names.

// Opens the window for the program named, lit pixels in the phosphor's colour; answers it, or
// null with the problem in `problem`.
extern "C" pc::Presenter* sorttest_open_window(std::string_view program, pc::Phosphor colour, std::string& problem);

// Opens the host's audio device, with a window or without one; answers it, or null with the
// problem in `problem`.
extern "C" pc::SampleSink* sorttest_open_audio(std::string& problem);

namespace pc {

inline constexpr const char* OPEN_WINDOW_ENTRY = "sorttest_open_window";
using OpenWindow = decltype(&sorttest_open_window);
inline constexpr const char* OPEN_AUDIO_ENTRY = "sorttest_open_audio";
using OpenAudio = decltype(&sorttest_open_audio);

}  // namespace pc
