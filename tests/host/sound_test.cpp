// The sound of a run read back from its WAV: its length at the show's pace, the pitch of each
// bar's tone and of each comparison's, the stream of notes events faster than tones make, an
// even loudness that neither clips nor clicks, silent pauses, the bell's beep, and the same
// bytes every time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/run/history.h"
#include "host/run/seeker.h"
#include "host/run/sound.h"
#include "host/screens/window.h"
#include "host/session.h"
#include "program/bar_display.h"
#include "program/catalogue.h"
#include "program/generator.h"
#include "support/host/fixtures.h"

namespace sorttest::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr double SPEED = 0.25;
constexpr auto PAUSE = std::chrono::milliseconds(500);  // of emulated time at every key wait

// Where each pause and the run stood, in emulated cycles.
struct RunLog {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> pauses;  // from, to
  std::uint64_t end = 0;
};

// A screen that lets half a second go by at every wait for a key, as a person watching would,
// then types the next of its keys (Enter when they are used up).
class PausingScreen final : public pc::FrameScreen {
 public:
  PausingScreen(RunLog& log, std::string keys) : log_(log), keys_(std::move(keys)) {}
  void wait_for_key(pc::Machine& machine) override {
    const std::uint64_t from = machine.clock.cycles();
    machine.clock.pass(PAUSE);
    const std::size_t index = log_.pauses.size();
    log_.pauses.emplace_back(from, machine.clock.cycles());
    machine.keyboard.press(index < keys_.size() ? static_cast<std::uint8_t>(keys_[index]) : pc::Keyboard::ENTER);
  }
  void detach(pc::Machine& machine) override { log_.end = machine.clock.cycles(); }

 private:
  RunLog& log_;
  std::string keys_;
};

struct Wav {
  std::uint16_t format = 0, channels = 0, bits = 0;
  std::uint32_t rate = 0, riff_size = 0, data_size = 0;
  std::vector<std::int16_t> samples;
};

std::uint32_t little(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

Wav read_wav(const std::string& bytes) {
  Wav wav;
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 8, "WAVEfmt ") != 0 ||
      bytes.compare(36, 4, "data") != 0) {
    ADD_FAILURE() << "not the WAV expected";
    return wav;
  }
  wav.riff_size = little(bytes, 4, 4);
  wav.format = static_cast<std::uint16_t>(little(bytes, 20, 2));
  wav.channels = static_cast<std::uint16_t>(little(bytes, 22, 2));
  wav.rate = little(bytes, 24, 4);
  wav.bits = static_cast<std::uint16_t>(little(bytes, 34, 2));
  wav.data_size = little(bytes, 40, 4);
  wav.samples.resize((bytes.size() - 44) / 2);
  for (std::size_t i = 0; i < wav.samples.size(); ++i)
    wav.samples[i] = static_cast<std::int16_t>(little(bytes, 44 + 2 * i, 2));
  return wav;
}

// Runs selsort with its sound into a WAV at the test's speed (or `speed`), typing `keys` at its
// pauses, sounding what `sound_of` names; answers the WAV's bytes.
std::string sound_of_run(const std::string& name, const std::string& keys, RunLog& log,
                         std::string_view sound_of = "writes", std::string_view speed = "1/4") {
  const std::string path = temp_path(name);
  const std::string sound = "--sound=" + path, of = "--sound-of=" + std::string(sound_of),
                    pace = "--speed=" + std::string(speed);
  const std::vector<std::string_view> args{sound, of, pace, "--time=12:00:00.00"};
  const int code = pc::run_session(
      SELSORT, args, [&](const pc::Settings&, std::string&) { return std::make_unique<PausingScreen>(log, keys); });
  EXPECT_EQ(code, 0);
  std::string bytes = read_file(path);
  fs::remove(path);
  return bytes;
}

// The sample playing at an emulated cycle, at the test's speed or another.
std::size_t sample_at(std::uint64_t cycle, double speed = SPEED) {
  return static_cast<std::size_t>(static_cast<double>(cycle) * pc::SAMPLE_RATE / speed / pc::Clock::HZ);
}

// The strongest frequency in samples [from, to), searched in steps of 1 Hz through a Hann window.
double dominant_frequency(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
  std::vector<double> windowed;
  const double length = static_cast<double>(to - from);
  for (std::size_t i = from; i < to; ++i)
    windowed.push_back(samples[i] *
                       (0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i - from) / length)));
  double best = 0, strongest = -1;
  for (double f = 60; f <= 2000; f += 1) {
    const std::complex<double> turn = std::polar(1.0, -2 * std::numbers::pi * f / pc::SAMPLE_RATE);
    std::complex<double> sum = 0, phase = 1;
    for (const double value : windowed) {
      sum += value * phase;
      phase *= turn;
    }
    if (std::abs(sum) > strongest) {
      strongest = std::abs(sum);
      best = f;
    }
  }
  return best;
}

// A bar's height at a moment: a bar redrawn, or the taller of two compared.
struct Event {
  std::uint64_t cycle;
  std::uint16_t height;
};

// Each bar redrawn and each comparison, at the cycle it was, and the clock's readings.
struct Seen {
  std::vector<Event> redraws, compares;
  std::vector<std::uint64_t> readings;
  // The cycle a share of the way through the sort phase, from its first reading of the clock to
  // its last.
  std::uint64_t in_sort(double share) const {
    return static_cast<std::uint64_t>(static_cast<double>(readings.at(0)) +
                                      share * static_cast<double>(readings.at(1) - readings.at(0)));
  }
};

class Events final : public pc::Probe, public BarWatcher, public CompareWatcher {
 public:
  explicit Events(const pc::Machine& machine) : machine_(machine) {}
  void bar_plotted(std::uint16_t, const Record& record) override {
    seen.redraws.push_back({machine_.clock.cycles(), bar_height(key_value(record))});
  }
  void compared(std::uint16_t, std::uint16_t, const Record& first, const Record& second) override {
    seen.compares.push_back(
        {machine_.clock.cycles(), std::max(bar_height(key_value(first)), bar_height(key_value(second)))});
  }
  void clock_read(const pc::Machine& machine) override { seen.readings.push_back(machine.clock.cycles()); }
  Seen seen;

 private:
  const pc::Machine& machine_;
};

// What selsort's run does, from a run of its own, the same as the WAVs' runs make.
Seen seen_in_selsort() {
  RunLog log;
  PausingScreen screen(log, "");
  pc::Machine machine(screen);
  Events events(machine);
  machine.attach(events);
  BarWatcher* bars[] = {&events};
  CompareWatcher* compares[] = {&events};
  run_on(machine, SELSORT, bars, {}, compares);
  return events.seen;
}

// Events at the samples that sound them, at the test's speed.
std::vector<std::pair<std::size_t, std::uint16_t>> at_samples(const std::vector<Event>& events) {
  std::vector<std::pair<std::size_t, std::uint16_t>> sounded;
  for (const Event& event : events) sounded.emplace_back(sample_at(event.cycle), event.height);
  return sounded;
}

// A tone that plays undisturbed for NOTE_SPACING from its first sample, at the pitch of an
// event's height.
struct HeardTone {
  std::size_t start;
  std::uint16_t height;
  bool waited;  // whether it came too soon after the tone before and waited its turn
};

// The tones a stream of events (each at a sample) makes, from a silence at which a tone may
// start from `first_start` on: an event sounds at once when NOTE_SPACING has passed since the
// last tone began, else it waits until then, and a newer one takes its place.
std::vector<HeardTone> tones_of(const std::vector<std::pair<std::size_t, std::uint16_t>>& events,
                                std::size_t first_start = 0) {
  std::vector<HeardTone> tones;
  std::size_t next = first_start;
  std::optional<std::uint16_t> waiting;
  for (const auto& [at, height] : events) {
    if (waiting && next < at) {
      tones.push_back({next, *waiting, true});
      next += pc::NOTE_SPACING;
      waiting.reset();
    }
    if (at < next) {
      waiting = height;
      continue;
    }
    tones.push_back({at, height, false});
    next = at + pc::NOTE_SPACING;
    waiting.reset();
  }
  if (waiting) tones.push_back({next, *waiting, true});
  return tones;
}

// The pitch heard in a tone that plays undisturbed for NOTE_SPACING, once it has faded in.
double pitch_heard(const std::vector<std::int16_t>& samples, std::size_t start) {
  return dominant_frequency(samples, start + pc::RAMP_SAMPLES, start + pc::NOTE_SPACING);
}

// Whether `heard` is the pitch of a bar of `height`, to the resolution of the analysis.
void expect_pitch_of(double heard, std::uint16_t height) {
  EXPECT_NEAR(heard, pc::bar_pitch(height), std::max(3.0, pc::bar_pitch(height) * 0.02)) << "height " << height;
}

// The runs, made once for every test: at the test's speed with Enter at each pause, with the bell
// typed at the second, sounding the comparisons and sounding both; and at the original pace.
struct Runs {
  RunLog plain_log, bell_log, compares_log, both_log, original_log;
  std::string plain = sound_of_run("plain.wav", "", plain_log);
  std::string belled = sound_of_run("bell.wav", "\r\a", bell_log);
  std::string compares = sound_of_run("compares.wav", "", compares_log, "compares");
  std::string both = sound_of_run("both.wav", "", both_log, "both");
  std::string original = sound_of_run("original.wav", "", original_log, "writes", "1");
  Seen seen = seen_in_selsort();
};

class SoundTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { runs = new Runs; }
  static void TearDownTestSuite() { delete runs; }
  static inline Runs* runs = nullptr;
  const RunLog& plain_log = runs->plain_log;
  const RunLog& bell_log = runs->bell_log;
  const std::string& plain = runs->plain;
  const std::string& belled = runs->belled;
  const Seen& seen = runs->seen;
};

TEST_F(SoundTest, TheWavIsSixteenBitMonoPcmAsLongAsTheRunAtTheShowsPace) {
  const Wav wav = read_wav(plain);
  EXPECT_EQ(wav.format, 1);
  EXPECT_EQ(wav.channels, 1);
  EXPECT_EQ(wav.bits, 16);
  EXPECT_EQ(wav.rate, pc::SAMPLE_RATE);
  EXPECT_EQ(wav.data_size, 2 * wav.samples.size());
  EXPECT_EQ(wav.riff_size, wav.data_size + 36);
  ASSERT_EQ(plain_log.pauses.size(), 3u);
  const double expected = static_cast<double>(plain_log.end) / pc::Clock::HZ / SPEED * pc::SAMPLE_RATE;
  EXPECT_NEAR(static_cast<double>(wav.samples.size()), expected, pc::SOUND_BUFFER);
}

TEST_F(SoundTest, TheSameRunGivesTheSameBytes) {
  RunLog log;
  EXPECT_TRUE(sound_of_run("again.wav", "", log) == plain);
}

TEST_F(SoundTest, EachToneInTheSortHasThePitchOfItsBarsHeight) {
  ASSERT_EQ(seen.readings.size(), 2u);
  const Wav wav = read_wav(plain);
  const std::vector<HeardTone> heard = tones_of(at_samples(seen.redraws));
  // Moments through the sort phase; at each, the first tone from then on that plays whole, whose
  // bar is at least so tall, so that the table spans the range of pitches, and which sounded at
  // once or waited its turn after a redraw just before (selection sort redraws in pairs).
  struct Moment {
    double moment;
    std::uint16_t least_height;
    bool waited;
  };
  const Moment moments[] = {{0.01, 170, false}, {0.02, 0, true}, {0.05, 100, false}, {0.1, 150, true},
                            {0.2, 50, false},   {0.3, 0, true},  {0.5, 0, false},    {0.4, 120, true}};
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.moment);
    const std::uint64_t at = seen.in_sort(m.moment);
    const auto tone = std::ranges::find_if(heard, [&](const HeardTone& t) {
      return t.start >= sample_at(at) && t.height >= m.least_height && t.waited == m.waited;
    });
    ASSERT_NE(tone, heard.end());
    ASSERT_LT(tone->start + pc::NOTE_SPACING, wav.samples.size());
    // The rule of the pitches, written out: 120 Hz at no height, ten times that at the tallest.
    const double tallest = bar_height(KEY_LETTERS * KEY_LETTERS - 1);
    EXPECT_NEAR(pc::bar_pitch(tone->height), 120 * std::pow(10.0, tone->height / tallest), 1e-9);
    expect_pitch_of(pitch_heard(wav.samples, tone->start), tone->height);
  }
}

// Sounding the comparisons, a selection sort's scan is heard at the pitch of the taller bar of
// each two compared, mostly the largest found so far; sounding both, at the redraws too: a few
// tones in a row from each moment of the sort.
TEST_F(SoundTest, TheComparisonsSoundAtTheTallerBarsPitch) {
  ASSERT_EQ(seen.readings.size(), 2u);
  struct Case {
    const char* sound_of;
    const std::string& wav;
    bool with_redraws;
  };
  const Case cases[] = {{"compares", runs->compares, false}, {"both", runs->both, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sound_of);
    const Wav wav = read_wav(c.wav);
    std::vector<Event> sounded = seen.compares;
    if (c.with_redraws) {
      sounded.insert(sounded.end(), seen.redraws.begin(), seen.redraws.end());
      std::ranges::stable_sort(sounded, {}, &Event::cycle);
    }
    const std::vector<HeardTone> tones = tones_of(at_samples(sounded));
    for (const double moment : {0.01, 0.1, 0.3, 0.5, 0.7, 0.9}) {
      SCOPED_TRACE(moment);
      const std::uint64_t at = seen.in_sort(moment);
      auto tone = std::ranges::find_if(tones, [&](const HeardTone& t) { return t.start >= sample_at(at); });
      for (int count = 0; count < 3; ++count, ++tone) {
        ASSERT_NE(tone + 1, tones.end());
        expect_pitch_of(pitch_heard(wav.samples, tone->start), tone->height);
      }
    }
  }
}

// At the original pace the sort is heard at an even loudness, an RMS about -20 dBFS through
// every half second of it, never near full scale, and without a click: no sample steps further
// from the one before than a soft wave does.
TEST_F(SoundTest, TheSortIsHeardAtAnEvenLoudnessThatNeverClipsOrClicks) {
  ASSERT_EQ(seen.readings.size(), 2u);
  const Wav wav = read_wav(runs->original);
  const auto dbfs = [](double value) { return 20 * std::log10(value / 32768); };
  const std::size_t from = sample_at(seen.readings[0], 1), to = sample_at(seen.readings[1], 1);
  ASSERT_LE(to, wav.samples.size());
  for (std::size_t window = from; window + pc::SAMPLE_RATE / 2 <= to; window += pc::SAMPLE_RATE / 2) {
    SCOPED_TRACE(window);
    double sum = 0;
    for (std::size_t i = window; i < window + pc::SAMPLE_RATE / 2; ++i)
      sum += static_cast<double>(wav.samples[i]) * wav.samples[i];
    EXPECT_NEAR(dbfs(std::sqrt(sum / (pc::SAMPLE_RATE / 2))), -20, 2);
  }
  int peak = 0, step = 0;
  for (std::size_t i = 0; i < wav.samples.size(); ++i) {
    peak = std::max(peak, std::abs(int{wav.samples[i]}));
    if (i > 0) step = std::max(step, std::abs(wav.samples[i] - wav.samples[i - 1]));
  }
  EXPECT_LE(dbfs(peak), -3);
  EXPECT_LE(step, 0.15 * 32768);
}

TEST_F(SoundTest, ThePausesAreSilent) {
  const Wav wav = read_wav(plain);
  for (const auto& [from, to] : plain_log.pauses) {
    SCOPED_TRACE(from);
    for (std::size_t i = sample_at(from) + pc::RAMP_SAMPLES + 1; i < sample_at(to); ++i)
      ASSERT_EQ(wav.samples[i], 0) << "sample " << i;
  }
}

TEST_F(SoundTest, ABellEchoedAtAPauseGivesTheFirmwaresShortBeep) {
  const Wav without = read_wav(plain), with = read_wav(belled);
  ASSERT_EQ(bell_log.pauses.size(), 3u);
  // The bell is echoed as the second pause ends; what it adds is the beep alone.
  const std::size_t echoed = sample_at(bell_log.pauses[1].second);
  std::vector<std::int16_t> added;
  for (std::size_t i = 0; i < sample_at(bell_log.pauses[2].first); ++i)
    added.push_back(static_cast<std::int16_t>(with.samples[i] - without.samples[i]));
  std::size_t first = added.size(), last = 0;
  for (std::size_t i = 0; i < added.size(); ++i)
    if (added[i] != 0) {
      first = std::min(first, i);
      last = i;
    }
  ASSERT_LT(first, added.size());
  EXPECT_LE(echoed, first);
  EXPECT_LT(first, echoed + pc::SAMPLE_RATE / 100);
  const double seconds = static_cast<double>(last - first) / pc::SAMPLE_RATE * SPEED;  // emulated
  EXPECT_GT(seconds, 0.1);
  EXPECT_LT(seconds, 1.0);
  EXPECT_NEAR(dominant_frequency(added, first, first + pc::SAMPLE_RATE / 10), 1193180.0 / 1331, 3);
}

// Keeps the samples it is given.
struct KeptSamples final : pc::SampleSink {
  void play(std::span<const std::int16_t> samples) override { kept.insert(kept.end(), samples.begin(), samples.end()); }
  std::vector<std::int16_t> kept;
};

// Comparisons that come far faster than tones can be told apart, with the speaker's beep over
// them for its half second: the peaks stay under -3 dBFS, and the tones come as a stream of
// distinct notes, one every NOTE_SPACING from the first, each at the taller bar of the newest
// comparison when its turn comes.
TEST(Sound, ComparisonsTooFastToHearAreAStreamOfDistinctNotesThatNeverClips) {
  QuietScreen screen;
  pc::Machine machine(screen);
  KeptSamples sink;
  pc::Sound sound(machine, 1.0, sink, {}, pc::SoundOf::Compares);
  machine.beep();
  // A comparison every tenth of a millisecond for a second, the taller of the two on either side
  // in turn; its height changes every 10 ms, half way between two notes' starts.
  const auto record_of = [](std::uint16_t value) {
    return Record{{static_cast<std::uint8_t>('A' + value / 25), static_cast<std::uint8_t>('A' + value % 25)},
                  ' ',
                  {'0', '0', '0', '1'},
                  '\r'};
  };
  const Record lowest = record_of(0);
  const auto value_at = [](int comparison) { return static_cast<std::uint16_t>((comparison + 50) / 100 * 263 % 625); };
  std::vector<std::size_t> samples;  // where each comparison was told
  for (int i = 1; i <= 10'000; ++i) {
    machine.clock.pass(100us);
    const Record taller = record_of(value_at(i));
    if (i % 2 == 0) sound.compared(1, HELD_RECORD, taller, lowest);
    else sound.compared(HELD_RECORD, 1, lowest, taller);
    samples.push_back(sound.sample_at(machine.clock.cycles()));
  }
  sound.finish();
  int peak = 0;
  for (const std::int16_t sample : sink.kept) peak = std::max(peak, std::abs(int{sample}));
  EXPECT_LE(20 * std::log10(peak / 32768.0), -3);
  // After the beep, each note's pitch is that of the newest comparison at its start.
  int checked = 0;
  for (std::size_t start = samples[0]; start + pc::NOTE_SPACING < samples.back(); start += pc::NOTE_SPACING) {
    if (start < pc::SAMPLE_RATE * 3 / 5) continue;
    SCOPED_TRACE(start);
    const auto newest = std::ranges::upper_bound(samples, start) - samples.begin();  // one past it
    expect_pitch_of(pitch_heard(sink.kept, start), bar_height(value_at(static_cast<int>(newest))));
    ++checked;
  }
  EXPECT_GE(checked, 8);
}

TEST(Sound, TurnedOffItRampsDownToSilenceAndComesBackWhenTurnedOn) {
  QuietScreen screen;
  pc::Machine machine(screen);
  KeptSamples sink;
  bool on = true;
  pc::Sound sound(machine, 1.0, sink, [&] { return pc::Sound::Hearing{on, 1.0}; });
  machine.beep();
  // A tenth of a second on, a tenth off, a tenth on again.
  std::vector<std::size_t> ends;
  for (const bool next : {false, true, true}) {
    machine.clock.pass(100ms);
    sound.catch_up();
    ends.push_back(sound.sample_at(machine.clock.cycles()));
    on = next;
  }
  sound.finish();
  ASSERT_EQ(sink.kept.size(), ends[2]);
  const std::size_t tenth = ends[0];
  ASSERT_NEAR(static_cast<double>(tenth), pc::SAMPLE_RATE / 10.0, 1);
  const auto loudest = [&](std::size_t from, std::size_t to) {
    int most = 0;
    for (std::size_t i = from; i < to; ++i) most = std::max(most, std::abs(int{sink.kept[i]}));
    return most;
  };
  EXPECT_GT(loudest(0, tenth), 0);
  EXPECT_EQ(loudest(tenth + pc::RAMP_SAMPLES, ends[1]), 0);
  EXPECT_GT(loudest(ends[1] + pc::RAMP_SAMPLES, ends[2]), 0);
  // The way down is a ramp, not a cut.
  EXPECT_LT(loudest(tenth + pc::RAMP_SAMPLES / 2, tenth + pc::RAMP_SAMPLES), loudest(0, tenth) * 3 / 4);
}

TEST(Sound, AtANewSpeedItGoesOnAtThatPaceFromWhereItStands) {
  QuietScreen screen;
  pc::Machine machine(screen);
  KeptSamples sink;
  double speed = 1;
  pc::Sound sound(machine, speed, sink, [&] { return pc::Sound::Hearing{true, speed}; });
  // A tenth of a second of the PC's at each speed, each taking a tenth over the speed.
  std::size_t made = 0;
  for (const double next : {2.0, 0.5, pc::FULL_SPEED, 1.0}) {
    machine.clock.pass(100ms);
    sound.catch_up();
    SCOPED_TRACE(speed);
    const double expected = pc::SAMPLE_RATE / 10.0 / (std::isinf(speed) ? 1.0 : speed);
    EXPECT_NEAR(static_cast<double>(sound.sample_at(machine.clock.cycles()) - made), expected, 1);
    made = sound.sample_at(machine.clock.cycles());
    speed = next;
  }
  sound.finish();
  EXPECT_EQ(sink.kept.size(), made);
}

// A replay from a moment of the past sounds each redraw it passes at the pace of the replay's
// own clock, and the run's sound goes on where it stood; a move or a jump to the moment sounds
// nothing on the way, and without anyone to hear it, a replay makes no sound.
TEST(Sound, AReplayAfterASeekSoundsTheRedrawsItPasses) {
  struct Case {
    const char* moment;
    std::vector<pc::Seek> moves;
    std::vector<double> clicks;  // the seconds of the moments jumped to after the moves
  };
  const Case cases[] = {
      {"the sort's start", {pc::Seek::PhaseStart}, {}},
      {"three seconds before the end", {pc::Seek::SecondBack, pc::Seek::SecondBack, pc::Seek::SecondBack}, {}},
      {"the drawing's start", {pc::Seek::PhaseStart, pc::Seek::PhaseStart}, {}},
      {"clicks on the timeline at 12 s, then at 3 s", {}, {12.0, 3.0}}};
  QuietScreen screen;
  pc::Machine machine(screen);
  pc::History history;
  KeptSamples sink;
  pc::Sound sound(machine, SPEED, sink);
  machine.attach(history);
  machine.attach(sound);
  BarWatcher* watchers[] = {&history, &sound};
  run_on(machine, SELSORT, watchers);
  sound.finish();
  std::size_t last_redraw = history.size() - 1;
  while (!history.bar_at(last_redraw)) --last_redraw;
  const auto samples_in = [](std::uint64_t cycles) {
    return static_cast<std::size_t>(static_cast<double>(cycles) * pc::SAMPLE_RATE / SPEED / pc::Clock::HZ);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    for (const bool heard : {false, true}) {
      pc::Seeker seeker(history, heard ? &sound : nullptr);
      for (const pc::Seek move : c.moves) ASSERT_TRUE(seeker.go(move, machine));
      for (const double click : c.clicks)
        seeker.go_to(static_cast<std::uint64_t>(click * static_cast<double>(pc::Clock::HZ)), machine);
      ASSERT_TRUE(seeker.away());
      const std::uint64_t from = seeker.shown(machine).clock.cycles();
      const std::size_t before = sink.kept.size();
      // Played on, a hundredth of a second of the PC's at a time, to the live run.
      std::vector<std::size_t> redraws;  // the points replayed that redrew a bar
      std::size_t shown = history.point_of({pc::Moment::Kind::Cycle, from}).value();
      std::uint64_t last_shown = from;  // the cycle of the last moment of the past shown
      for (std::uint64_t cycle = from; seeker.away(); cycle += pc::Clock::HZ / 100) {
        last_shown = seeker.shown(machine).clock.cycles();
        seeker.follow(cycle, machine);
        const std::size_t now =
            seeker.away() ? history.point_of({pc::Moment::Kind::Cycle, cycle}).value() : history.size() - 1;
        for (; shown < now; ++shown)
          if (history.bar_at(shown + 1)) redraws.push_back(shown + 1);
      }
      sound.finish();
      const std::vector<std::int16_t> made(sink.kept.begin() + static_cast<std::ptrdiff_t>(before), sink.kept.end());
      if (!heard) {
        EXPECT_TRUE(made.empty());
        continue;
      }
      ASSERT_FALSE(redraws.empty());
      EXPECT_EQ(redraws.back(), last_redraw);
      // Made to the last moment shown before the live run took over.
      EXPECT_NEAR(static_cast<double>(made.size()), static_cast<double>(samples_in(last_shown - from)), 1);
      // The first few tones that play whole have the pitch of their bars.
      std::vector<std::pair<std::size_t, std::uint16_t>> sounded;
      for (const std::size_t redraw : redraws)
        sounded.emplace_back(samples_in(history.cycles_at(redraw) - from), bar_height(*history.bar_at(redraw)));
      int checked = 0;
      for (const HeardTone& tone : tones_of(sounded, pc::RAMP_SAMPLES)) {
        if (checked == 3 || tone.start + pc::NOTE_SPACING > made.size()) break;
        SCOPED_TRACE(tone.start);
        expect_pitch_of(pitch_heard(made, tone.start), tone.height);
        ++checked;
      }
      EXPECT_GT(checked, 0);
    }
  }
}

TEST(Sound, ARunThatNobodyWatchesSaysInOneLineThatItIsNotHeardAndGoesOnSilent) {
  std::string output, plain;
  const std::string errors = temp_path("errors.txt");
  EXPECT_EQ(run_command(program_path("selsort") + " --display=none --time=10:00:00.00 --sound </dev/null 2>" + errors,
                        output),
            0);
  EXPECT_EQ(read_file(errors),
            "selsort: --sound: cannot be heard: nobody watches the run to hear it; --sound=FILE.wav writes its "
            "sound; the run goes on silent\n");
  EXPECT_EQ(run_program("selsort", "--display=none --time=10:00:00.00", plain), 0);
  EXPECT_EQ(output, plain);
  fs::remove(errors);
}

// Mono tracks mixed into stereo: each in its place between full left and full right at the
// same power, the whole divided by how many sound at once, so that nothing clips; a track ended
// is silent after its end, and nothing is mixed ahead of a track still going.
TEST(StereoMix, EachTrackInItsPlaceTheWholeDividedByTheTracksSounding) {
  constexpr std::int16_t U = pc::VOICE_LOUDNESS;
  const double r = std::round(U * std::numbers::sqrt2 / 2);  // a track in the middle, in each channel
  const auto half = static_cast<std::int16_t>(U / 2);
  const struct Case {
    const char* how;
    std::vector<double> places;
    std::vector<std::vector<std::int16_t>> tracks;
    std::vector<std::int16_t> stereo;  // left, right, left, right...
  } cases[] = {
      {"one in the middle",
       {0.5},
       {{U, -U, 0}},
       {static_cast<std::int16_t>(r), static_cast<std::int16_t>(r), static_cast<std::int16_t>(-r),
        static_cast<std::int16_t>(-r), 0, 0}},
      {"left and right, one at a time", {0, 1}, {{U, 0}, {0, -U}}, {U, 0, 0, -U}},
      {"left and right at once", {0, 1}, {{U, U}, {U, -U}}, {half, half, half, static_cast<std::int16_t>(-half)}},
      {"two on the left at once", {0, 0}, {{U, U}, {U, -U}}, {U, 0, 0, 0}},
      {"ten at once, no louder than one",
       std::vector<double>(10, 0),
       std::vector<std::vector<std::int16_t>>(10, {U}),
       {U, 0}},
      {"one ramping up beside one full", {0, 0}, {{U}, {half}}, {static_cast<std::int16_t>(U), 0}},
      {"a track's two voices, as loud as alone", {0}, {{2 * U}}, {2 * U, 0}},
      {"the shorter silent after its end", {0, 1}, {{U}, {U, U}}, {half, half, 0, U}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    KeptSamples stereo;
    pc::StereoMix mix(c.places, stereo);
    for (std::size_t i = 0; i < c.tracks.size(); ++i) mix.track(i).play(c.tracks[i]);
    for (std::size_t i = 0; i < c.tracks.size(); ++i) mix.end(i);
    mix.mix();
    EXPECT_EQ(stereo.kept, c.stereo);
  }
  // Ahead of a track still going, nothing is mixed: it may yet sound there.
  KeptSamples stereo;
  pc::StereoMix mix(std::vector<double>{0, 1}, stereo);
  mix.track(0).play(std::vector<std::int16_t>{U, U, U});
  mix.track(1).play(std::vector<std::int16_t>{U});
  mix.mix();
  EXPECT_EQ(stereo.kept, (std::vector<std::int16_t>{half, half}));
  mix.end(1);
  mix.mix();
  EXPECT_EQ(stereo.kept, (std::vector<std::int16_t>{half, half, U, 0, U, 0}));
}

// Channel `channel` (0 left, 1 right) of stereo samples.
std::vector<std::int16_t> channel_of(const std::vector<std::int16_t>& stereo, std::size_t channel) {
  std::vector<std::int16_t> samples;
  for (std::size_t i = channel; i < stereo.size(); i += 2) samples.push_back(stereo[i]);
  return samples;
}

// The WAV of a race run headless from 10:00 with `options`.
Wav race_sound(const std::string& options) {
  const std::string path = temp_path("race.wav");
  std::string out;
  EXPECT_EQ(run_program("sorttest", "race --display=none --time=10:00:00.00 --sound=" + path + " " + options, out), 0);
  const Wav race = read_wav(read_file(path));
  fs::remove(path);
  return race;
}

// The race's sound is stereo, each program in the channel of its tile's column: where the other
// is silent, each channel is exactly that program's own sound.
TEST(RaceSound, EachProgramInTheChannelOfItsTilesColumn) {
  const Wav race = race_sound("dstsort quiksort");
  EXPECT_EQ(race.channels, 2);
  EXPECT_EQ(race.data_size, 2 * race.samples.size());
  std::vector<std::vector<std::int16_t>> own;
  std::string out;
  for (const char* name : {"dstsort", "quiksort"}) {
    const std::string own_path = temp_path(std::string(name) + ".wav");
    ASSERT_EQ(run_program(name, "--display=none --time=10:00:00.00 --sound=" + own_path, out), 0);
    own.push_back(read_wav(read_file(own_path)).samples);
    fs::remove(own_path);
  }
  const std::size_t length = std::max(own[0].size(), own[1].size());
  ASSERT_EQ(race.samples.size(), 2 * length);
  const auto at = [](const std::vector<std::int16_t>& samples, std::size_t i) {
    return i < samples.size() ? samples[i] : std::int16_t{0};
  };
  std::size_t alone[2] = {0, 0}, differing = 0;
  for (std::size_t i = 0; i < length; ++i)
    for (std::size_t channel = 0; channel < 2; ++channel) {
      const std::int16_t other = at(own[1 - channel], i);
      const std::int16_t shown = race.samples[2 * i + channel];
      // The other program is heard in the other channel alone.
      if (at(own[channel], i) == 0) differing += shown != 0 ? 1u : 0u;
      if (other != 0) continue;
      ++alone[channel];
      differing += shown != at(own[channel], i) ? 1u : 0u;
    }
  EXPECT_EQ(differing, 0u);
  EXPECT_GT(alone[0], pc::SAMPLE_RATE / 10);
  EXPECT_GT(alone[1], pc::SAMPLE_RATE);  // quiksort's last seconds, after dstsort's end
}

// All ten at once, at sixteen times the pace: the loudness stays level, never clipped, about a
// voice's, as the lanes come and go.
TEST(RaceSound, TheLoudnessOfTenStaysLevelAndNeverClips) {
  const Wav race = race_sound("--speed=16");
  ASSERT_EQ(race.channels, 2);
  const std::vector<std::int16_t> left = channel_of(race.samples, 0), right = channel_of(race.samples, 1);
  std::size_t quiet = 0, windows = 0;
  int loudest = 0;
  for (std::size_t from = 0; from + 2 * pc::SAMPLE_RATE <= left.size(); from += pc::SAMPLE_RATE, ++windows) {
    int peak = 0;
    for (std::size_t i = from; i < from + pc::SAMPLE_RATE; ++i)
      peak = std::max({peak, std::abs(int{left[i]}), std::abs(int{right[i]})});
    loudest = std::max(loudest, peak);
    // A second with any sound in it has a voice's loudness, or about half where the lanes
    // sounding in the two columns share it.
    quiet += peak > 0 && peak < pc::VOICE_LOUDNESS / 4 ? 1u : 0u;
  }
  EXPECT_GT(windows, 20u);  // inssort alone, its last minutes
  EXPECT_EQ(quiet, 0u);
  EXPECT_LE(loudest, 2 * pc::VOICE_LOUDNESS);
  EXPECT_GE(loudest, pc::VOICE_LOUDNESS);
}

#if SORTTEST_WINDOW_BUILT
// SDL's disk driver stands for the host's audio device: what is played is written to a file,
// mono samples one after the other, stereo ones in pairs, left then right.
TEST(Sound, TheAudioDeviceOfTheWindowsModulePlaysWithoutAWindow) {
  const struct Case {
    std::uint8_t channels;
    std::int16_t left, right;  // one and the same in mono
    const char* bytes;         // of two samples played, in the file
  } cases[] = {{1, 1234, 1234, "\xd2\x04\xd2\x04"}, {2, 1234, -1234, "\xd2\x04\x2e\xfb\xd2\x04\x2e\xfb"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.channels});
    const std::string written = temp_path("device.raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", written.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "1", 1);
    pc::Problem error;
    std::unique_ptr<pc::SampleSink> device = pc::open_audio_device(error, c.channels);
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
    ::unsetenv("SDL_DISKAUDIODELAY");
    ASSERT_TRUE(device) << error.line();
    std::vector<std::int16_t> tone;
    for (std::size_t i = 0; i < pc::SOUND_BUFFER; ++i) tone.push_back(i % c.channels == 0 ? c.left : c.right);
    device->play(tone);
    // The device takes the samples on its own thread; they are there once it has played them.
    const std::string pattern(c.bytes, 4u * c.channels);
    std::string bytes;
    for (int tries = 0; tries < 500 && bytes.find(pattern) == std::string::npos; ++tries) {
      std::this_thread::sleep_for(10ms);
      bytes = read_file(written);
    }
    device.reset();
    EXPECT_NE(bytes.find(pattern), std::string::npos);
    fs::remove(written);
  }
}

// A host whose sound card cannot be found, as ALSA meets it: the device does not open, and the
// sound library's own complaints do not reach standard error; the caller tells the problem.
TEST(Sound, AnAudioDeviceThatDoesNotOpenLeavesStandardErrorAlone) {
  const std::string errors = temp_path("errors.txt");
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  const int file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(file, 0);
  ::dup2(file, STDERR_FILENO);
  ::setenv("SDL_AUDIODRIVER", "alsa", 1);
  ::setenv("ALSA_CARD", "no-such-card", 1);
  pc::Problem error;
  std::unique_ptr<pc::SampleSink> device = pc::open_audio_device(error);
  ::unsetenv("SDL_AUDIODRIVER");
  ::unsetenv("ALSA_CARD");
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  ::close(file);
  EXPECT_FALSE(device);
  EXPECT_TRUE(error);
  EXPECT_EQ(read_file(errors), "");
  fs::remove(errors);
}
#endif

}  // namespace
}  // namespace sorttest::testing
