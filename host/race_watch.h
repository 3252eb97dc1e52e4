#pragma once
#include <string>
#include <vector>

#include "host/race.h"
#include "host/screens/pacing.h"

namespace pc {

// The host side of a watched race, a terminal or a window: it draws the grid and hears the keys.
class RaceView {
 public:
  virtual ~RaceView() = default;
  // Takes over the terminal or opens the window.
  virtual void open() {}
  // Draws every machine as it stands, under its label, with the status.
  virtual void show(const Race& race, const Status& status) = 0;
  // Waits until `deadline` or until input comes, whichever is first, and appends what came.
  virtual void listen(WallTime deadline, std::vector<Input>& inputs) = 0;
  virtual WallTime now() const = 0;
  virtual void toggle_full_screen() {}
  // Gives the terminal back or closes the window. Also called on the way out of an error.
  virtual void close() {}
};

// The race's help, shown over the grid while the status says so: its hot keys, and the show's
// settings.
std::vector<std::string> race_help_lines(const Status& status);

// Runs the race to its end on `view`, paced as one program's run is: the race's emulated time
// follows the wall clock at `speed`, a frame about 60 times a second; F9, F10 and F12 change
// the speed, F5 stops and starts the race, F6 while stopped runs it one frame of emulated time
// (1/60 s) on, F1 shows the help over the grid and holds the race until any key closes it.
// With `highlight` (F4 toggles it) the status carries each machine's columns just redrawn.
// The status tells the race's emulated time. At the end the grid stays, with the ranks, until a key.
// Answers false when the person watching closed the view before the end.
bool watch_race(Race& race, RaceView& view, double speed, bool highlight = false);

}  // namespace pc
