/*
 * Takes each frame at a complete point. An alarm marks the boundary; if it goes off during a
 * drawing, a flag defers the frame to that drawing's end. The frame clock rearms the sampler for
 * each following boundary.
 */
#include "host/run/frame_sampler.h"

#include <utility>

namespace pc {

FrameSampler::FrameSampler(Machine& machine, std::function<void()> take)
    : machine_(machine), alarm_(machine.clock.take_alarm()), take_(std::move(take)) {}

void FrameSampler::due_at(std::uint64_t cycle) {
  waiting_for_drawing_ = false;
  machine_.clock.set_alarm(alarm_, cycle, [this] {
    if (machine_.drawing_under_way()) waiting_for_drawing_ = true;
    else take();
  });
}

void FrameSampler::due_after_drawing() {
  machine_.clock.clear_alarm(alarm_);
  waiting_for_drawing_ = true;
}

void FrameSampler::clear() {
  machine_.clock.clear_alarm(alarm_);
  waiting_for_drawing_ = false;
}

void FrameSampler::update_complete(Update what) {
  if (waiting_for_drawing_ && what == Update::Drawing) [[unlikely]]
    take();
}

void FrameSampler::take() {
  // Cleared before the callback, so that a due_after_drawing() made inside it stands.
  waiting_for_drawing_ = false;
  take_();
}

FrameClock::FrameClock(Machine& machine, std::uint64_t interval, std::function<void(std::uint64_t)> frames)
    : machine_(machine), interval_(interval), frames_(std::move(frames)), sampler_(machine, [this] { tick(); }) {
  arm(interval_);
}

void FrameClock::wait() {
  const std::uint64_t now = machine_.clock.cycles();
  // With the deadline already reached, the unsigned difference would be 0 or wrap; 1 keeps the
  // frame due just after the wait.
  to_next_frame_ = deadline_ > now ? deadline_ - now : 1;
  sampler_.clear();
}

void FrameClock::arm(std::uint64_t cycles_to_next_frame) {
  deadline_ = machine_.clock.cycles() + cycles_to_next_frame;
  sampler_.due_at(deadline_);
}

void FrameClock::tick() {
  // Deadline 100, interval 60, clock at 250: 3 boundaries passed, and the next is 280, 30 cycles
  // on.
  const std::uint64_t passed = 1 + (machine_.clock.cycles() - deadline_) / interval_;
  // Armed before the callback, so that a stop() made inside it is not undone.
  arm(deadline_ + passed * interval_ - machine_.clock.cycles());
  frames_(passed);
}

}  // namespace pc
