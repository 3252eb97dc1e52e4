#include "host/run/sound.h"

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

// Every sound stands at an RMS of a tenth of full scale, -20 dBFS: the speaker's square wave at
// that height, a bar's triangle, whose RMS is its peak over the square root of 3, higher. Two
// tones fading one into the other are never louder than one, so that the whole peaks at the sum
// of the two peaks, 0.27 of full scale.
constexpr std::int32_t SQUARE_PEAK = 3277;
constexpr std::int32_t TRIANGLE_PEAK = VOICE_LOUDNESS;

// A square wave: up for the first half turn, down for the second, without a branch.
std::int32_t square(std::uint32_t phase) {
  const std::int32_t down = static_cast<std::int32_t>(phase) >> 31;  // 0 or -1
  return (SQUARE_PEAK ^ down) - down;
}

// A triangle wave, soft to listen to for minutes: lowest at the start of the turn, highest half
// a turn on; the phase read as signed and folded to its distance from 0, without a branch.
std::int32_t triangle(std::uint32_t phase) {
  const auto signed_phase = static_cast<std::int32_t>(phase);
  const std::int32_t folded = signed_phase ^ (signed_phase >> 31);  // 0 to 2^31 - 1
  // In 16 bits, so that the compiler multiplies eight samples at once, keeping the high half.
  const auto centred = static_cast<std::int16_t>((folded >> 16) - (1 << 14));  // -2^14 to 2^14 - 1
  return static_cast<std::int32_t>(centred) * (TRIANGLE_PEAK * 4) >> 16;
}

// A wave's value times a level: both fit in 16 bits, so that the compiler multiplies eight at
// once.
std::int32_t at_level(std::int32_t value, std::int32_t level) {
  return static_cast<std::int16_t>(value) * static_cast<std::int16_t>(level);
}

// What a mix counts as one voice sounding.
constexpr std::int32_t LOUDNESS = VOICE_LOUDNESS;

std::uint32_t step_of(double frequency) {
  return static_cast<std::uint32_t>(std::lround(frequency * 4294967296.0 / SAMPLE_RATE));
}

}  // namespace

double bar_pitch(std::uint16_t height) {
  const double rise = static_cast<double>(std::min(height, TALLEST)) / TALLEST;
  return LOWEST_PITCH * std::pow(HIGHEST_PITCH / LOWEST_PITCH, rise);
}

Sound::Sound(const Machine& machine, double speed, SampleSink& sink, std::function<Hearing()> hearing, SoundOf sound_of)
    : Probe(Updates::Unheard),
      live_(machine),
      machine_(&machine),
      sink_(sink),
      sound_of_(sound_of),
      hearing_(std::move(hearing)) {
  pace(speed);
  for (std::size_t height = 0; height < bar_steps_.size(); ++height)
    bar_steps_[height] = step_of(bar_pitch(static_cast<std::uint16_t>(height)));
  follow(machine);
}

void Sound::follow(const Machine& machine) {
  machine_ = &machine;
  origin_cycle_ = caught_up_to_ = machine.clock.cycles();
  origin_sample_ = made_;
  speaker_.on = false;
  if (&machine != &live_) return;
  const std::vector<Speaker::Change>& changes = live_.speaker.changes();
  for (; changes_heard_ < changes.size() && changes[changes_heard_].cycle <= caught_up_to_; ++changes_heard_)
    apply(changes[changes_heard_]);
}

void Sound::replay_from(const Machine& view) {
  catch_up();
  // The tone of the run where it stopped is not the replay's.
  silence_bars();
  follow(view);
}

void Sound::replayed(std::uint16_t key_value) {
  // The past's comparisons are not kept: a replay sounds its redraws, when those sound.
  if (sound_of_ == SoundOf::Compares) return;
  catch_up();
  tone(sorttest::bar_height(key_value));
}

void Sound::replay_over() {
  catch_up();
  follow(live_);
}

void Sound::pace(double speed) {
  speed_ = recorded_speed(speed);
  samples_per_cycle_ = static_cast<double>(SAMPLE_RATE) / speed_ / static_cast<double>(Clock::HZ);
}

std::uint64_t Sound::sample_at(std::uint64_t cycle) const {
  return origin_sample_ + static_cast<std::uint64_t>(static_cast<double>(cycle - origin_cycle_) * samples_per_cycle_);
}

void Sound::bar_plotted(std::uint16_t, const sorttest::Record& record) {
  if (sound_of_ == SoundOf::Compares) return;
  catch_up();
  tone(sorttest::bar_height(sorttest::key_value(record)));
}

void Sound::compared(std::uint16_t, std::uint16_t, const sorttest::Record& first_record,
                     const sorttest::Record& second_record) {
  if (sound_of_ == SoundOf::Writes) return;
  catch_up();
  tone(std::max(sorttest::bar_height(sorttest::key_value(first_record)),
                sorttest::bar_height(sorttest::key_value(second_record))));
}

void Sound::tone(std::uint16_t height) {
  const std::uint32_t step = bar_steps_[std::min<std::size_t>(height, bar_steps_.size() - 1)];
  // Too soon after the last tone it waits its turn, and a newer one takes its place.
  if (made_ < next_tone_at_) waiting_step_ = step;
  else start_tone(step);
}

void Sound::start_tone(std::uint32_t step) {
  waiting_step_ = 0;
  next_tone_at_ = made_ + NOTE_SPACING;
  bar_ends_ = made_ + TONE_SAMPLES;
  // The same pitch again holds the tone on. Another fades in on the second voice as the first
  // fades out; that one has been silent since the tone before, at least NOTE_SPACING ago.
  if (bar().on && bar().step == step) return;
  if (bar().level > 0) {
    bar().on = false;
    current_bar_ = 1 - current_bar_;
  }
  bar().step = step;
  bar().on = true;
}

void Sound::silence_bars() {
  bar().on = false;
  waiting_step_ = 0;
  // The next tone may start once this one has faded out; the other voice has by then.
  next_tone_at_ = made_ + RAMP_SAMPLES;
}

void Sound::key_wait(const Machine&) {
  catch_up();
  silence_bars();
}

void Sound::catch_up() {
  if (hearing_) {
    const Hearing hearing = hearing_();
    heard_.on = hearing.on;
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
  speaker_.on = change.on;
}

void Sound::make_samples_to(std::uint64_t sample) {
  // The samples are made all at once up to the end of the bar's tone, the start of the one
  // waiting, the end of the shortest ramp, or the end asked for.
  while (made_ < sample) {
    if (waiting_step_ != 0 && made_ >= next_tone_at_) start_tone(waiting_step_);
    if (bar().on && made_ >= bar_ends_) bar().on = false;
    std::uint64_t end = bar().on ? std::min(sample, bar_ends_) : sample;
    if (waiting_step_ != 0) end = std::min(end, next_tone_at_);
    std::uint32_t ramp = RAMP_SAMPLES + 1;
    for (const Envelope& envelope : {std::cref<Envelope>(bars_[0]), std::cref<Envelope>(bars_[1]),
                                     std::cref<Envelope>(speaker_), std::cref(heard_)})
      if (!envelope.steady()) ramp = std::min(ramp, envelope.ramp_left());
    if (ramp > RAMP_SAMPLES) steady_to(end);
    else ramp_to(std::min(end, made_ + ramp));
  }
}

void Sound::steady_to(std::uint64_t end) {
  // The bar's voice and the speaker are each fully up or silent, the fading voice silent, and the
  // whole fully up or silent: a silent wave is masked out, and keeps its phase.
  Voice& bar_voice = bar();
  const auto mask_of = [&](const Voice& voice) { return voice.level == 0 || heard_.level == 0 ? 0 : -1; };
  const std::int32_t bar_mask = mask_of(bar_voice), speaker_mask = mask_of(speaker_);
  const std::uint32_t bar_step = bar_voice.level == 0 ? 0 : bar_voice.step;
  const std::uint32_t speaker_step = speaker_.level == 0 ? 0 : speaker_.step;
  std::uint32_t bar_phase = bar_voice.phase, speaker_phase = speaker_.phase;
  // Mostly the speaker is silent: then the samples are the bar's wave alone.
  const auto make = [&]<bool SPEAKER>(std::int16_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      std::int32_t value = triangle(bar_phase) & bar_mask;
      bar_phase += bar_step;
      if constexpr (SPEAKER) {
        value += square(speaker_phase) & speaker_mask;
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
  bar_voice.phase = bar_phase;
  speaker_.phase = speaker_phase;
}

void Sound::ramp_to(std::uint64_t end) {
  // Each level steps by its direction before its sample is made, and a voice that is silent and
  // stays so keeps its phase.
  struct Lane {
    std::uint32_t phase, step;
    std::int32_t level, direction;
  };
  const auto lane_of = [](const Voice& voice) {
    const std::int32_t direction = voice.direction();
    return Lane{voice.phase, voice.level > 0 || direction > 0 ? voice.step : 0, static_cast<std::int32_t>(voice.level),
                direction};
  };
  Lane first = lane_of(bars_[0]), second = lane_of(bars_[1]), speaker = lane_of(speaker_);
  auto whole = static_cast<std::int32_t>(heard_.level);
  const std::int32_t whole_direction = heard_.direction();
  constexpr auto FULL = static_cast<std::int32_t>(RAMP_SAMPLES);
  while (made_ < end) {
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(end - made_, SOUND_BUFFER - buffered_));
    std::int16_t* out = buffer_.data() + buffered_;
    for (std::size_t i = 0; i < count; ++i) {
      first.level += first.direction;
      second.level += second.direction;
      speaker.level += speaker.direction;
      whole += whole_direction;
      const std::int32_t value =
          (at_level(triangle(first.phase), first.level) + at_level(triangle(second.phase), second.level) +
           at_level(square(speaker.phase), speaker.level)) /
          FULL;
      out[i] = static_cast<std::int16_t>(at_level(value, whole) / FULL);
      first.phase += first.step;
      second.phase += second.step;
      speaker.phase += speaker.step;
    }
    made_ += count;
    buffered_ += count;
    hand_on_when_full();
  }
  for (auto [voice, lane] :
       {std::pair{&bars_[0], &first}, std::pair{&bars_[1], &second}, std::pair{&speaker_, &speaker}}) {
    voice->phase = lane->phase;
    voice->level = static_cast<std::uint32_t>(lane->level);
  }
  heard_.level = static_cast<std::uint32_t>(whole);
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
