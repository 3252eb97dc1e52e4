#pragma once
#include <cstdint>

#include "machine/clock.h"
#include "machine/screen.h"

namespace pc {

class History;
class ReplayListener;
}  // namespace pc
namespace sorttest {
class CompareWatcher;
}  // namespace sorttest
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
  // The run's history, kept for a screen that shows its past moments while paused.
  virtual void keep(const History&) {}
  // Who hears the replays of the past from the history kept next (the sound heard live).
  virtual void hear_replays(ReplayListener&) {}
  // Who is to be told of the run's key comparisons, from its start, so that the person watching
  // can have them marked at any moment; none for a screen that marks none.
  virtual sorttest::CompareWatcher* compare_watcher() { return nullptr; }
};

}  // namespace pc
