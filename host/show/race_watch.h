#pragma once
#include <functional>
#include <string>
#include <vector>

#include "host/run/race.h"
#include "host/run/sound.h"
#include "host/show/view.h"

namespace pc {

// What the status tells of a race: its emulated time (race_length's), the speed asked for,
// and whether it is paused or shows the help.
Status race_status(const Race& race, std::uint64_t at, bool running, const Controls& controls);

// Runs the race to its end on `view`, paced as one program's run is: the race's emulated time
// follows the wall clock at `speed`, a frame about 60 times a second; F9, F10 and F12 change
// the speed, F5 stops and starts the race, F6 while stopped runs it one frame of emulated time
// (1/60 s) on, F1 shows the help over the grid and holds the race until any key closes it.
// With `highlight` (F4 goes through its kinds) the status carries each machine's columns just
// redrawn and compared, the comparisons as the race keeps them (made to keep them, for F4).
// The status tells the race's emulated time. At the end the grid stays, with the ranks, until a key.
// `heard`, when given, is told after each advance how the person watching wants the race heard
// from there on: the sound on or off (F8), and the speed it runs at; a sound heard live hands on
// then what the advance made.
// Answers false when the person watching closed the view before the end.
bool watch_race(Race& race, RaceView& view, double speed, Highlighting highlight = Highlighting::Off,
                const std::function<void(const Sound::Hearing&)>& heard = {});

}  // namespace pc
