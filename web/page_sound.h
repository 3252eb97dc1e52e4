#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "host/run/sound.h"
#include "machine/machine.h"
#include "program/bar_watcher.h"

namespace web {

// The sound of the run on the page: the host's own, made as the run goes by while it is on and
// kept for the page's script, which takes it once a frame and plays it through Web Audio. Off,
// no sound is made at all; turned on, it starts from where the run stands.
class PageSound final : public pc::Probe, public sorttest::BarWatcher {
 public:
  // At most this much waits for the page: the newest, as the run at max goes faster than sound.
  static constexpr std::size_t KEPT = pc::SAMPLE_RATE / 5;  // 200 ms

  // `speed` tells the show's speed as it is now.
  PageSound(const pc::Machine& machine, std::function<double()> speed)
      : Probe(Updates::Unheard), machine_(machine), speed_(std::move(speed)) {}

  void turn(bool on);
  bool on() const { return sound_.has_value(); }
  // Makes the sound up to the machine's clock and answers the samples not taken yet, which stay
  // where they are until the next call.
  std::span<const std::int16_t> take();

  void bar_plotted(std::uint16_t slot, const sorttest::Record& record) override {
    if (sound_) sound_->bar_plotted(slot, record);
  }
  void key_wait(const pc::Machine& machine) override {
    if (sound_) sound_->key_wait(machine);
  }
  void beep(const pc::Machine& machine) override {
    if (sound_) sound_->beep(machine);
  }

 private:
  struct Kept final : pc::SampleSink {
    void play(std::span<const std::int16_t> samples) override;
    std::vector<std::int16_t> samples;
  };

  const pc::Machine& machine_;
  std::function<double()> speed_;
  Kept kept_;
  std::vector<std::int16_t> taken_;
  std::optional<pc::Sound> sound_;
};

}  // namespace web
