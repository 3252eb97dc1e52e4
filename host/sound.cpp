#include "host/sound.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "program/bar_display.h"
#include "program/generator.h"

namespace pc {
namespace {

// The tallest bar the keys draw: YY's.
const std::uint16_t TALLEST = sorttest::bar_height(sorttest::KEY_LETTERS * sorttest::KEY_LETTERS - 1);

// Each voice at most a quarter of full scale: the two together never clip, and a run is heard
// at a comfortable loudness beside other sounds.
constexpr std::int32_t LOUDNESS = 8192;

std::uint32_t step_of(double frequency) {
  return static_cast<std::uint32_t>(std::lround(frequency * 4294967296.0 / SAMPLE_RATE));
}

}  // namespace

double bar_pitch(std::uint16_t height) {
  const double rise = static_cast<double>(std::min(height, TALLEST)) / TALLEST;
  return LOWEST_PITCH * std::pow(HIGHEST_PITCH / LOWEST_PITCH, rise);
}

std::int32_t Sound::Voice::value(std::int32_t loudness) const {
  if (level == 0) return 0;
  const std::int32_t value = phase < 0x8000'0000u ? loudness : -loudness;
  return value * static_cast<std::int32_t>(level) / static_cast<std::int32_t>(RAMP_SAMPLES);
}

std::uint64_t Sound::Voice::same_for() const {
  if (level == 0 || step == 0) return UINT64_MAX;
  // Up to the next half turn of the phase: the wave's next edge.
  const std::uint64_t edge = phase < 0x8000'0000u ? 0x8000'0000u : 0x1'0000'0000u;
  return (edge - phase + step - 1) / step;
}

void Sound::Voice::ramp() {
  if (sounding && level < RAMP_SAMPLES) ++level;
  else if (!sounding && level > 0) --level;
}

void Sound::Voice::advance(std::uint64_t samples) {
  // A silent voice keeps its phase, so that a tone starts where the last one left off.
  if (level > 0) phase += static_cast<std::uint32_t>(step * samples);
}

Sound::Sound(const Machine& machine, double speed, SampleSink& sink, std::function<Hearing()> hearing)
    : machine_(machine), sink_(sink), hearing_(std::move(hearing)) {
  pace(speed);
  for (std::size_t height = 0; height < bar_steps_.size(); ++height)
    bar_steps_[height] = step_of(bar_pitch(static_cast<std::uint16_t>(height)));
  buffer_.reserve(SOUND_BUFFER);
}

void Sound::pace(double speed) {
  speed_ = std::isinf(speed) ? 1.0 : speed;
  samples_per_cycle_ = static_cast<double>(SAMPLE_RATE) / speed_ / static_cast<double>(Clock::HZ);
}

std::uint64_t Sound::sample_at(std::uint64_t cycle) const {
  return origin_sample_ + static_cast<std::uint64_t>(static_cast<double>(cycle - origin_cycle_) * samples_per_cycle_);
}

void Sound::bar_plotted(std::uint16_t, const sorttest::Record& record) {
  catch_up();
  const std::uint16_t height = sorttest::bar_height(sorttest::key_value(record));
  bar_.step = bar_steps_[std::min<std::size_t>(height, bar_steps_.size() - 1)];
  bar_.sounding = true;
  bar_ends_ = made_ + TONE_SAMPLES;
}

void Sound::key_wait(const Machine&) {
  catch_up();
  bar_.sounding = false;
}

void Sound::catch_up() {
  if (hearing_) {
    const Hearing hearing = hearing_();
    on_ = hearing.on;
    // The time since the sound was last made is taken to have run at the speed now chosen.
    if (hearing.speed != speed_ && !(std::isinf(hearing.speed) && speed_ == 1.0)) {
      origin_cycle_ = caught_up_to_;
      origin_sample_ = made_;
      pace(hearing.speed);
    }
  }
  const std::uint64_t now = machine_.clock.cycles();
  const std::vector<Speaker::Change>& changes = machine_.speaker.changes();
  // The speaker's changes up to now, each at its own sample; the later ones wait for their time.
  for (; changes_heard_ < changes.size() && changes[changes_heard_].cycle <= now; ++changes_heard_) {
    make_samples_to(sample_at(changes[changes_heard_].cycle));
    apply(changes[changes_heard_]);
  }
  make_samples_to(sample_at(now));
  caught_up_to_ = now;
}

void Sound::apply(const Speaker::Change& change) {
  speaker_.step = step_of(Speaker::frequency(change.count));
  speaker_.sounding = change.on;
}

void Sound::make_samples_to(std::uint64_t sample) {
  // The samples are made in runs of one value: up to the next edge of either wave, the end of
  // the bar's tone or the end asked for, one at a time where a level ramps.
  while (made_ < sample) {
    if (bar_.sounding && made_ >= bar_ends_) bar_.sounding = false;
    bar_.ramp();
    speaker_.ramp();
    if (on_ && loudness_ < RAMP_SAMPLES) ++loudness_;
    else if (!on_ && loudness_ > 0) --loudness_;
    std::uint64_t count = 1;
    const bool whole_steady = on_ ? loudness_ == RAMP_SAMPLES : loudness_ == 0;
    if (bar_.steady() && speaker_.steady() && whole_steady) {
      count = std::min({sample - made_, bar_.same_for(), speaker_.same_for()});
      if (bar_.sounding) count = std::min(count, bar_ends_ - made_);
    }
    const std::int32_t value = (bar_.value(LOUDNESS) + speaker_.value(LOUDNESS)) *
                               static_cast<std::int32_t>(loudness_) / static_cast<std::int32_t>(RAMP_SAMPLES);
    put(value, count);
    bar_.advance(count);
    speaker_.advance(count);
  }
}

void Sound::put(std::int32_t value, std::uint64_t count) {
  made_ += count;
  while (count > 0) {
    const std::size_t room = SOUND_BUFFER - buffer_.size();
    const std::size_t now = static_cast<std::size_t>(std::min<std::uint64_t>(count, room));
    buffer_.insert(buffer_.end(), now, static_cast<std::int16_t>(value));
    count -= now;
    if (buffer_.size() == SOUND_BUFFER) {
      sink_.play(buffer_);
      buffer_.clear();
    }
  }
}

void Sound::finish() {
  catch_up();
  if (!buffer_.empty()) sink_.play(buffer_);
  buffer_.clear();
}

}  // namespace pc
