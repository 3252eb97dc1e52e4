#include "host/frame_sampler.h"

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
  waiting_for_drawing_ = false;
  take_();
}

}  // namespace pc
