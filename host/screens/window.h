#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/run/look.h"
#include "host/run/problem.h"
#include "host/run/sound.h"
#include "host/screens/pacing.h"
#include "host/show/race_watch.h"

namespace pc {

// Whether the window's module is installed where this program looks for it: beside the
// programs, at the same place relative to them in the build tree and in an installed tree.
bool window_built_in();
// Whether the environment names a display to open a window on (DISPLAY or WAYLAND_DISPLAY).
bool display_present();

// Shows the machine in a window: the 640 x 200 picture at the 4:3 shape of a colour monitor,
// scaled sharp to the window with black borders, lit pixels in the chosen phosphor's colour,
// and the window's keys for the keyboard. Loads the window's module. Answers null, with the
// reason in `error`, when no window can be opened.
// What the problem of a window that did not open is said of: "cannot open a window", its cause why.
inline constexpr std::string_view WINDOW_PROBLEM = "cannot open a window";
std::unique_ptr<Presenter> make_window_presenter(std::string_view program, Phosphor colour, Problem& error);

// Shows a race of `tiles` machines in a window: the screens in a grid, each at 4:3 under its
// label, in as many columns as give them the most room on the display, the grid scaled sharp
// to the window with black borders. Loads the window's module. Answers null, with the reason in
// `error`, when no window can be opened.
std::unique_ptr<RaceView> make_race_window(std::size_t tiles, Phosphor colour, Problem& error);

// The host's audio device, opened through the window's module, with a window or without one,
// for mono samples or (`channels` 2) stereo pairs. Answers null, with the reason in `error`, when
// it cannot be opened.
std::unique_ptr<SampleSink> open_audio_device(Problem& error, std::uint8_t channels = 1);

}  // namespace pc
