#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "host/run/look.h"
#include "host/run/seeker.h"
#include "machine/machine.h"
#include "machine/probe.h"
#include "program/bar_watcher.h"

namespace pc {

// The sound of a run: mono 16-bit samples at this rate, at the pace of the show.
inline constexpr std::uint32_t SAMPLE_RATE = 44'100;
// Samples are handed on in pieces of this many.
inline constexpr std::size_t SOUND_BUFFER = 1024;

// The pitch of a bar's tone: 120 Hz for no height up to 1200 Hz for the tallest bar, the same
// musical interval for every step of height, so that the ear hears the heights as even.
inline constexpr double LOWEST_PITCH = 120;
inline constexpr double HIGHEST_PITCH = 1200;
double bar_pitch(std::uint16_t height);

// How long a bar's tone lasts, at the pace of the show; a newer tone cuts it short. Every
// tone and every beep starts and ends in a ramp this long, so that nothing clicks; a newer tone
// fades in over the same ramp as the one before fades out.
inline constexpr std::uint32_t TONE_SAMPLES = SAMPLE_RATE / 20;  // 50 ms
inline constexpr std::uint32_t RAMP_SAMPLES = 256;               // 5.8 ms, a power of two to divide by
// The shortest time from the start of one tone to the start of the next: events that come
// faster are heard as a stream of distinct notes, each the newest event's when its turn comes.
inline constexpr std::uint32_t NOTE_SPACING = SAMPLE_RATE / 25;  // 40 ms

// A voice's peak: a bar's triangle at an RMS of a tenth of full scale, -20 dBFS (the speaker's
// square wave, at the same RMS, peaks lower). A mix of several counts a voice this loud as one.
inline constexpr std::int32_t VOICE_LOUDNESS = 5676;

// Where the samples go: a WAV file, the host's audio device. Stereo samples come in pairs,
// left then right.
class SampleSink {
 public:
  virtual ~SampleSink() = default;
  virtual void play(std::span<const std::int16_t> samples) = 0;
};

// Tracks of mono samples, each made by a Sound of its own at the same pace from the same
// start, mixed into stereo: each track placed between full left (0) and full right (1) with
// the same power, and the whole divided by how many tracks sound at each sample (each counted
// by its envelope, a voice fully up as one), so that one track alone is as loud as it is on its
// own, ten together no louder, and nothing ever clips.
class StereoMix {
 public:
  StereoMix(std::span<const double> places, SampleSink& stereo);
  StereoMix(const StereoMix&) = delete;
  StereoMix& operator=(const StereoMix&) = delete;
  // Where track `index`'s samples go.
  SampleSink& track(std::size_t index) { return tracks_[index]; }
  // Track `index` has no more samples: it is silent from its end on.
  void end(std::size_t index) { tracks_[index].ended = true; }
  // Mixes the samples that every track still going has come to, and hands them on; once every
  // track has ended, all that is left.
  void mix();

 private:
  struct Track final : SampleSink {
    void play(std::span<const std::int16_t> samples) override {
      waiting.insert(waiting.end(), samples.begin(), samples.end());
    }
    std::vector<std::int16_t> waiting;  // samples not yet mixed
    double left = 0, right = 0;         // the share of its samples in each channel
    bool ended = false;
  };
  std::vector<Track> tracks_;
  SampleSink& stereo_;
  std::vector<std::int16_t> mixed_;
};

// Makes the sound of a run from the moment it is made on, as the emulated time goes by at
// `speed` times the PC's pace: the machine's speaker as a square wave, and a short triangle-wave
// tone whose pitch follows a bar's height for every bar redrawn, every comparison (at the taller
// bar of the two) or both, as `sound_of` asks; the newest tone replaces the one before, at most
// one every NOTE_SPACING. The tones stand at an RMS of -20 dBFS, the speaker's square wave too;
// together they stay far below -3 dBFS. A wait for a key ends the bar's tone, so that a pause is
// silent but for the speaker. The samples depend on the run alone. `hearing`, when given, is asked as the sound is made
// how the person watching wants it: turned off, the sound ramps down to silence, and up again when turned on; at a new
// speed it goes on at that pace from where it stands. A replay of the run's past sounds its redraws on the replay's own
// clock, and the run's sound goes on where it stood.
class Sound final : public Probe, public sorttest::BarWatcher, public sorttest::CompareWatcher, public ReplayListener {
 public:
  struct Hearing {
    bool on = true;
    double speed = 1;  // FULL_SPEED has no pace: then the PC's own
  };
  Sound(const Machine& machine, double speed, SampleSink& sink, std::function<Hearing()> hearing = {},
        SoundOf sound_of = SoundOf::Writes);

  // Whether the comparisons sound: then the sound is to be told of them.
  bool hears_compares() const { return sound_of_ != SoundOf::Writes; }

  void bar_plotted(std::uint16_t slot, const sorttest::Record& record) override;
  void compared(std::uint16_t first, std::uint16_t second, const sorttest::Record& first_record,
                const sorttest::Record& second_record) override;
  void key_wait(const Machine&) override;
  void beep(const Machine&) override { catch_up(); }
  void replay_from(const Machine& view) override;
  void replayed(std::uint16_t key_value) override;
  void replay_over() override;
  // Makes the samples up to the machine's clock as it stands now.
  void catch_up();
  // Makes the samples up to now and hands on the last of them.
  void finish();

  // The sample that plays at an emulated cycle, from the last change of speed on.
  std::uint64_t sample_at(std::uint64_t cycle) const;

 private:
  // A level that ramps one step a sample, up to RAMP_SAMPLES while on and down to 0 while off.
  struct Envelope {
    std::uint32_t level = 0;  // 0 to RAMP_SAMPLES
    bool on = false;
    // Whether the level stands still: fully up, or silent.
    bool steady() const { return level == (on ? RAMP_SAMPLES : 0); }
    // The step it takes each sample, and how many it takes to stand still.
    std::int32_t direction() const { return steady() ? 0 : on ? 1 : -1; }
    std::uint32_t ramp_left() const { return on ? RAMP_SAMPLES - level : level; }
  };
  // A wave with its envelope: the phase steps by `step` (a whole turn is 2^32) each sample. What
  // wave it is, is the caller's: the bar's tones are triangles, the speaker a square.
  struct Voice : Envelope {
    std::uint32_t phase = 0;
    std::uint32_t step = 0;
  };

  void make_samples_to(std::uint64_t sample);
  // Makes the samples up to `end`, where no level ramps on the way: each wave's value, sample
  // by sample, without a branch.
  void steady_to(std::uint64_t end);
  // Makes the samples up to `end`, where the levels ramp without reaching their ends on the way:
  // each wave's value at its level, sample by sample, without a branch.
  void ramp_to(std::uint64_t end);
  // The voice of the bar's tone that sounds now, and the one fading out.
  Voice& bar() { return bars_[current_bar_]; }
  Voice& fading() { return bars_[1 - current_bar_]; }
  void hand_on_when_full();
  void apply(const Speaker::Change& change);
  void pace(double speed);
  // Sounds a bar of `height` from now on, or when the last tone has had its NOTE_SPACING.
  void tone(std::uint16_t height);
  // Starts the tone of `step` now, fading the one before out.
  void start_tone(std::uint32_t step);
  // Ends the bar's tone, and forgets the one waiting its turn: what follows starts anew.
  void silence_bars();
  // Makes the sound follow `machine`'s clock from where it stands: the run's own, with its
  // speaker as it is now, or a replay's, which has none.
  void follow(const Machine& machine);

  const Machine& live_;
  const Machine* machine_;  // whose clock the sound follows: the run's, or a replay's
  double speed_ = 0;
  double samples_per_cycle_ = 0;
  std::uint64_t origin_cycle_ = 0;  // where the current speed took over
  std::uint64_t origin_sample_ = 0;
  std::uint64_t caught_up_to_ = 0;  // the cycle the samples have been made to
  SampleSink& sink_;
  std::array<std::uint32_t, 256> bar_steps_{};  // the bar voice's step for each height
  SoundOf sound_of_;
  std::array<Voice, 2> bars_;
  std::size_t current_bar_ = 0;
  std::uint64_t bar_ends_ = 0;      // the sample at which the bar's tone stops
  std::uint64_t next_tone_at_ = 0;  // the first sample at which a new tone may start
  std::uint32_t waiting_step_ = 0;  // the step of the tone waiting for that sample; 0: none
  Voice speaker_;
  std::function<Hearing()> hearing_;
  Envelope heard_{RAMP_SAMPLES, true};  // the whole's: off while the person watching turns it off
  std::size_t changes_heard_ = 0;       // the speaker's changes applied so far
  std::uint64_t made_ = 0;              // samples made so far
  std::array<std::int16_t, SOUND_BUFFER> buffer_;
  std::size_t buffered_ = 0;
};

}  // namespace pc
