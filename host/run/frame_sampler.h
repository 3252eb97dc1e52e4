#pragma once
#include <algorithm>
#include <cmath>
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

// The emulated cycles from one frame of a recording to the next, `frames_per_second` of them as
// it plays, shown `speed` times as fast as the original PC.
inline std::uint64_t frame_cycles(double speed, int frames_per_second) {
  return std::max<std::uint64_t>(
      1, static_cast<std::uint64_t>(std::llround(static_cast<double>(Clock::HZ) * speed / frames_per_second)));
}

// A recording's frames at a fixed interval of emulated cycles, each taken by the frame rule:
// `frames(passed)` is called at the first complete point at or after a boundary, with the
// boundaries passed since the last (several after a long drawing). A wait for a key stops
// them, and after the wait they go on from where they stood before it.
class FrameClock {
 public:
  FrameClock(Machine& machine, std::uint64_t interval, std::function<void(std::uint64_t passed)> frames);
  void update_complete(Update what) { sampler_.update_complete(what); }
  // The machine waits for a key, and its key is taken.
  void wait();
  void go_on() { arm(to_next_frame_); }
  // No more frames.
  void stop() { sampler_.clear(); }

 private:
  void arm(std::uint64_t cycles_to_next_frame);
  void tick();

  Machine& machine_;
  const std::uint64_t interval_;
  std::function<void(std::uint64_t)> frames_;
  FrameSampler sampler_;
  std::uint64_t deadline_ = 0;       // the cycle of the next frame boundary
  std::uint64_t to_next_frame_ = 0;  // from a wait for a key to the next frame boundary
};

}  // namespace pc
