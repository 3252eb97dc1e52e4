#pragma once
#include <cstdint>
#include <functional>

#include "machine/machine.h"

namespace pc {

// The one rule for a complete frame, which the recording and every watched screen follow: a
// frame due at a boundary is taken at the first complete point at or after it. That is the
// boundary itself when it passes outside a drawing, else the end of the drawing under way, so
// that no frame ever shows a bar half redrawn. A wait for a key is a complete point too: the
// screenshot and the recording take the pauses there themselves.
class FrameSampler {
 public:
  // `take` is called at each complete point found; it may set the next boundary.
  FrameSampler(Machine& machine, std::function<void()> take);
  FrameSampler(const FrameSampler&) = delete;
  FrameSampler& operator=(const FrameSampler&) = delete;
  ~FrameSampler() { machine_.clock.release_alarm(alarm_); }

  // The next frame is due at `cycle`.
  void due_at(std::uint64_t cycle);
  // The next frame is due at the end of the next drawing, wherever the clock stands.
  void due_after_drawing();
  void clear();
  // Where the frame due is taken when a boundary passed inside a drawing: its owner passes on
  // the machine's complete updates.
  void update_complete(Update what);

 private:
  void take();

  Machine& machine_;
  const Clock::Alarm alarm_;
  std::function<void()> take_;
  bool waiting_for_drawing_ = false;
};

}  // namespace pc
