#pragma once
#include <vector>

#include "host/show/show.h"

namespace pc {

class Machine;
class Race;

// The host side of a show, a terminal or a window: it draws what the show has to show, one
// machine or a race's machines, with the status, and hears the keys. The show decides when.
template <typename Shown>
class View {
 public:
  virtual ~View() = default;
  // Takes over the terminal or opens the window.
  virtual void open() {}
  // Whether the picture cannot be shown now (a terminal too small for it): the show is held,
  // its clock standing still, until it can.
  virtual bool held() const { return false; }
  // Draws what is shown as it stands, with the status.
  virtual void show(const Shown& shown, const Status& status) = 0;
  // Waits until `deadline` or until input comes, whichever is first, and appends what came;
  // a deadline already passed only collects what is waiting.
  virtual void listen(WallTime deadline, std::vector<Input>& inputs) = 0;
  virtual WallTime now() const = 0;
  virtual void toggle_full_screen() {}
  // Gives the terminal back or closes the window. Also called on the way out of an error.
  virtual void close() {}
};

// One program's run shown: its machine.
using Presenter = View<Machine>;
// A race shown: every machine under its label.
using RaceView = View<Race>;

}  // namespace pc
