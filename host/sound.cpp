#include "host/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "program/bar_display.h"
#include "program/generator.h"

namespace pc {
namespace {

// The tallest bar the keys draw: YY's.
const std::uint16_t TALLEST = sorttest::bar_height(sorttest::KEY_LETTERS * sorttest::KEY_LETTERS - 1);

constexpr std::int32_t LOUDNESS = VOICE_LOUDNESS;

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

void Sound::Voice::ramp() {
  if (sounding && level < RAMP_SAMPLES) ++level;
  else if (!sounding && level > 0) --level;
}

void Sound::Voice::advance(std::uint64_t samples) {
  // A silent voice keeps its phase, so that a tone starts where the last one left off.
  if (level > 0) phase += static_cast<std::uint32_t>(step * samples);
}

Sound::Sound(const Machine& machine, double speed, SampleSink& sink, std::function<Hearing()> hearing)
    : Probe(Updates::Unheard), live_(machine), machine_(&machine), sink_(sink), hearing_(std::move(hearing)) {
  pace(speed);
  for (std::size_t height = 0; height < bar_steps_.size(); ++height)
    bar_steps_[height] = step_of(bar_pitch(static_cast<std::uint16_t>(height)));
  follow(machine);
}

void Sound::follow(const Machine& machine) {
  machine_ = &machine;
  origin_cycle_ = caught_up_to_ = machine.clock.cycles();
  origin_sample_ = made_;
  speaker_.sounding = false;
  if (&machine != &live_) return;
  const std::vector<Speaker::Change>& changes = live_.speaker.changes();
  for (; changes_heard_ < changes.size() && changes[changes_heard_].cycle <= caught_up_to_; ++changes_heard_)
    apply(changes[changes_heard_]);
}

void Sound::replay_from(const Machine& view) {
  catch_up();
  // The tone of the run where it stopped is not the replay's.
  bar_.sounding = false;
  follow(view);
}

void Sound::replayed(std::uint16_t key_value) {
  catch_up();
  tone(sorttest::bar_height(key_value));
}

void Sound::replay_over() {
  catch_up();
  follow(live_);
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
  tone(sorttest::bar_height(sorttest::key_value(record)));
}

void Sound::tone(std::uint16_t height) {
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
  const std::uint64_t now = machine_->clock.cycles();
  const std::vector<Speaker::Change>& changes = live_.speaker.changes();
  // The speaker's changes up to now, each at its own sample; the later ones wait for their time.
  for (; machine_ == &live_ && changes_heard_ < changes.size() && changes[changes_heard_].cycle <= now;
       ++changes_heard_) {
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
  // The samples are made one at a time where a level ramps, else all at once up to the end of
  // the bar's tone or the end asked for.
  while (made_ < sample) {
    if (bar_.sounding && made_ >= bar_ends_) bar_.sounding = false;
    bar_.ramp();
    speaker_.ramp();
    if (on_ && loudness_ < RAMP_SAMPLES) ++loudness_;
    else if (!on_ && loudness_ > 0) --loudness_;
    const bool whole_steady = on_ ? loudness_ == RAMP_SAMPLES : loudness_ == 0;
    if (bar_.steady() && speaker_.steady() && whole_steady) {
      steady_to(bar_.sounding ? std::min(sample, bar_ends_) : sample);
      continue;
    }
    buffer_[buffered_++] =
        static_cast<std::int16_t>((bar_.value(LOUDNESS) + speaker_.value(LOUDNESS)) *
                                  static_cast<std::int32_t>(loudness_) / static_cast<std::int32_t>(RAMP_SAMPLES));
    ++made_;
    hand_on_when_full();
    bar_.advance(1);
    speaker_.advance(1);
  }
}

void Sound::steady_to(std::uint64_t end) {
  // Each voice is fully up or silent and so is the whole; a voice's wave is up while its phase,
  // read as signed, is not negative. A silent voice keeps its phase.
  const auto loudness_of = [&](const Voice& voice) { return voice.level == 0 || loudness_ == 0 ? 0 : LOUDNESS; };
  const std::int32_t bar_loudness = loudness_of(bar_), speaker_loudness = loudness_of(speaker_);
  const std::uint32_t bar_step = bar_.level == 0 ? 0 : bar_.step;
  const std::uint32_t speaker_step = speaker_.level == 0 ? 0 : speaker_.step;
  std::uint32_t bar_phase = bar_.phase, speaker_phase = speaker_.phase;
  const auto wave = [](std::uint32_t phase, std::int32_t loudness) {
    const std::int32_t down = static_cast<std::int32_t>(phase) >> 31;  // 0 or -1
    return (loudness ^ down) - down;
  };
  // Mostly the speaker is silent: then the samples are the bar's wave alone.
  const auto make = [&]<bool SPEAKER>(std::int16_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      std::int32_t value = wave(bar_phase, bar_loudness);
      bar_phase += bar_step;
      if constexpr (SPEAKER) {
        value += wave(speaker_phase, speaker_loudness);
        speaker_phase += speaker_step;
      }
      out[i] = static_cast<std::int16_t>(value);
    }
  };
  while (made_ < end) {
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(end - made_, SOUND_BUFFER - buffered_));
    std::int16_t* out = buffer_.data() + buffered_;
    if (speaker_.level == 0) make.operator()<false>(out, count);
    else make.operator()<true>(out, count);
    made_ += count;
    buffered_ += count;
    hand_on_when_full();
  }
  bar_.phase = bar_phase;
  speaker_.phase = speaker_phase;
}

void Sound::hand_on_when_full() {
  if (buffered_ < SOUND_BUFFER) return;
  sink_.play(buffer_);
  buffered_ = 0;
}

void Sound::finish() {
  catch_up();
  if (buffered_ > 0) sink_.play(std::span(buffer_).first(buffered_));
  buffered_ = 0;
}

}  // namespace pc

namespace pc {

StereoMix::StereoMix(std::span<const double> places, SampleSink& stereo) : tracks_(places.size()), stereo_(stereo) {
  constexpr double QUARTER_TURN = 1.5707963267948966;
  for (std::size_t i = 0; i < places.size(); ++i) {
    tracks_[i].left = std::cos(places[i] * QUARTER_TURN);
    tracks_[i].right = std::sin(places[i] * QUARTER_TURN);
  }
}

void StereoMix::mix() {
  // As far as every track still going has come; an ended track is silent after its last sample.
  std::size_t ready = SIZE_MAX, longest = 0;
  for (const Track& track : tracks_) {
    if (!track.ended) ready = std::min(ready, track.waiting.size());
    longest = std::max(longest, track.waiting.size());
  }
  if (ready == SIZE_MAX) ready = longest;
  mixed_.clear();
  for (std::size_t at = 0; at < ready; ++at) {
    double left = 0, right = 0, sounding = 0;
    for (const Track& track : tracks_) {
      if (at >= track.waiting.size()) continue;
      const double sample = track.waiting[at];
      // A voice fully up counts as one; a track's two voices at once, as one too.
      sounding += std::min(1.0, std::abs(sample) / LOUDNESS);
      left += sample * track.left;
      right += sample * track.right;
    }
    const double share = 1 / std::max(1.0, sounding);
    mixed_.push_back(static_cast<std::int16_t>(std::lround(left * share)));
    mixed_.push_back(static_cast<std::int16_t>(std::lround(right * share)));
  }
  for (Track& track : tracks_)
    track.waiting.erase(track.waiting.begin(),
                        track.waiting.begin() + static_cast<std::ptrdiff_t>(std::min(ready, track.waiting.size())));
  if (!mixed_.empty()) stereo_.play(mixed_);
}

}  // namespace pc
