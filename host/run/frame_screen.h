#pragma once
#include <cstdint>

#include "machine/clock.h"
#include "machine/screen.h"

namespace pc {

// Where the host wants a run to stop next, besides a wait for a key and the end.
struct Until {
  std::uint64_t cycle = Clock::NEVER;  // the first complete point at or after this cycle
  bool drawing_end = false;            // instead, the end of the next drawing (a single step)
  bool every_key_wait = false;         // also a wait for a key that a key already typed answers
};

// A screen as the host drives it: between the advances of the run, at the frames it asks for
// and at the waits for a key (its wait_for_key then runs on the host's side, while the program
// stands still).
class FrameScreen : public Screen {
 public:
  // The next frame the screen wants; none for a screen that only answers the waits.
  virtual Until next_frame() const { return {}; }
  // The run stopped at the frame asked for, at a complete point.
  virtual void frame(Machine&) {}
  // The person watching closed the screen: the run is to end where it stands.
  virtual bool closed() const { return false; }
};

}  // namespace pc
