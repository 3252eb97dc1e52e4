#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "host/seeker.h"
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
// tone and every beep starts and ends in a ramp this long, so that nothing clicks.
inline constexpr std::uint32_t TONE_SAMPLES = SAMPLE_RATE / 20;   // 50 ms
inline constexpr std::uint32_t RAMP_SAMPLES = SAMPLE_RATE / 500;  // 2 ms

// A voice's loudness, a bar's tone or the speaker: at most a quarter of full scale, so that the
// two together never clip, and a run is heard at a comfortable loudness beside other sounds.
inline constexpr std::int32_t VOICE_LOUDNESS = 8192;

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
// `speed` times the PC's pace: the machine's speaker and a short square-wave tone for every bar
// redrawn whose pitch follows the bar's height, the newest tone replacing the one before. A wait
// for a key ends the bar's tone, so that a pause is silent but for the speaker. The samples
// depend on the run alone. `hearing`, when given, is asked as the sound is made how the person
// watching wants it: turned off, the sound ramps down to silence, and up again when turned on;
// at a new speed it goes on at that pace from where it stands. A replay of the run's past
// sounds its redraws on the replay's own clock, and the run's sound goes on where it stood.
class Sound final : public Probe, public sorttest::BarWatcher, public ReplayListener {
 public:
  struct Hearing {
    bool on = true;
    double speed = 1;  // FULL_SPEED has no pace: then the PC's own
  };
  Sound(const Machine& machine, double speed, SampleSink& sink, std::function<Hearing()> hearing = {});

  void bar_plotted(std::uint16_t slot, const sorttest::Record& record) override;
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
  // A square wave with its envelope: the phase steps by `step` (a whole turn is 2^32) each
  // sample, the wave is up for the first half turn and down for the second, and the level
  // ramps up while it sounds and down when it stops.
  struct Voice {
    std::uint32_t phase = 0;
    std::uint32_t step = 0;
    std::uint32_t level = 0;  // 0 to RAMP_SAMPLES
    bool sounding = false;
    // Whether the level stands still: fully up, or silent.
    bool steady() const { return level == (sounding ? RAMP_SAMPLES : 0); }
    // The value of the next sample.
    std::int32_t value(std::int32_t loudness) const;
    // Moves the level one step towards where it is going.
    void ramp();
    void advance(std::uint64_t samples);
  };

  void make_samples_to(std::uint64_t sample);
  // Makes the samples up to `end`, where no level ramps on the way: each wave's sign, sample by
  // sample, without a branch.
  void steady_to(std::uint64_t end);
  void hand_on_when_full();
  void apply(const Speaker::Change& change);
  void pace(double speed);
  // Sounds a bar of `height` from now on.
  void tone(std::uint16_t height);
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
  Voice bar_;
  std::uint64_t bar_ends_ = 0;  // the sample at which the bar's tone stops
  Voice speaker_;
  std::function<Hearing()> hearing_;
  bool on_ = true;                         // heard
  std::uint32_t loudness_ = RAMP_SAMPLES;  // of the whole, 0 to RAMP_SAMPLES
  std::size_t changes_heard_ = 0;          // the speaker's changes applied so far
  std::uint64_t made_ = 0;                 // samples made so far
  std::array<std::int16_t, SOUND_BUFFER> buffer_;
  std::size_t buffered_ = 0;
};

}  // namespace pc
