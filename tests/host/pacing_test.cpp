// The pacing of a watched screen, on a fake wall clock: frames and waits come when the emulated
// time says, and the hot keys act from the next frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/run/history.h"
#include "host/run/program_run.h"
#include "host/screens/pacing.h"
#include "machine/machine.h"
#include "machine/services.h"
#include "program/bar_display.h"
#include "program/cost_model.h"
#include "support/host/fixtures.h"

namespace pc {
namespace {

using namespace std::chrono_literals;

struct Shown {
  WallTime at;
  std::uint64_t cycles;
  Status status;
  VideoMemory::Bytes picture;
};

// What the presenter saw and when; the wall clock moves only when the pacing waits, or when a
// test says the host worked.
struct Host {
  WallTime now{};
  std::deque<std::pair<WallTime, Input>> script;  // inputs and when the watcher gives them
  std::vector<Shown> shown;
  int waits_ahead = 0;                                 // listens whose deadline was still to come
  WallTime held_from = WallTime::max(), held_until{};  // the picture cannot be shown in between
};

class FakePresenter final : public Presenter {
 public:
  explicit FakePresenter(Host& host) : host_(host) {}
  void show(const Machine& machine, const Status& status) override {
    host_.shown.push_back({host_.now, machine.clock.cycles(), status, machine.video.bytes()});
  }
  void listen(WallTime deadline, std::vector<Input>& inputs) override {
    if (deadline > host_.now) ++host_.waits_ahead;
    if (!host_.script.empty() && host_.script.front().first <= std::max(deadline, host_.now)) {
      host_.now = std::max(host_.now, host_.script.front().first);
      inputs.push_back(host_.script.front().second);
      host_.script.pop_front();
      return;
    }
    host_.now = std::max(host_.now, deadline);
  }
  WallTime now() const override { return host_.now; }
  bool held() const override { return host_.now >= host_.held_from && host_.now < host_.held_until; }

 private:
  Host& host_;
};

constexpr Cost WORK{Tally::Other, 1000};  // about 210 microseconds of the PC's time
const std::uint64_t SECOND = Clock::HZ;

Input key(Input::Kind kind, std::uint8_t code = 0) { return Input{kind, code}; }

struct Rig {
  explicit Rig(double speed) : screen(std::make_unique<FakePresenter>(host), "selsort", "selsort", speed) {
    screen.attach(machine);
  }
  // Runs emulated work up to `cycles` in all, each piece of work ending with a redraw; the host
  // takes `host_cost` of wall time per piece.
  void run_to(std::uint64_t cycles, WallTime host_cost = 0ns) {
    run([=, this] {
      while (machine.clock.cycles() < cycles) {
        machine.clock.charge(WORK);
        machine.update_complete(Update::Drawing);
        host.now += host_cost;
      }
    });
  }
  // Runs `work` as the machine's program, shown on the screen frame by frame.
  void run(const std::function<void()>& work) {
    program.start([&](Machine&) {
      work();
      return 0;
    });
    screen.watch(program);
  }
  // Runs a program that waits for a key, and leaves it in the buffer.
  void wait_for_key() {
    run([&] {
      while (machine.keyboard.empty()) machine.screen.wait_for_key(machine);
    });
  }
  std::vector<Shown> frames_since(std::size_t first) const {
    return {host.shown.begin() + static_cast<std::ptrdiff_t>(first), host.shown.end()};
  }

  Host host;
  PacedScreen screen;
  ProgramRun program{screen};
  Machine& machine = program.machine();
};

double seconds(WallTime t) { return std::chrono::duration<double>(t).count(); }
double emulated_seconds(std::uint64_t cycles) { return static_cast<double>(cycles) / Clock::HZ; }

TEST(Pacing, FramesComeWhenTheEmulatedTimeSaysAtEachSpeed) {
  for (double speed : {1.0, 4.0, 0.25}) {
    SCOPED_TRACE(speed);
    Rig rig(speed);
    rig.run_to(SECOND);
    const auto& shown = rig.host.shown;
    // One emulated second is 1/speed seconds of wall time, shown at 60 frames a wall second;
    // the last frame came up to a frame before the end.
    EXPECT_NEAR(seconds(rig.host.now), 1 / speed, seconds(Pace::FRAME));
    EXPECT_NEAR(static_cast<double>(shown.size()), 60 / speed, 2);
    for (std::size_t i = 1; i < shown.size(); ++i) {
      EXPECT_NEAR(seconds(shown[i].at) * speed, emulated_seconds(shown[i].cycles), 0.001);
      EXPECT_NEAR(seconds(shown[i].at - shown[i - 1].at), seconds(Pace::FRAME), 0.001);
    }
  }
}

TEST(Pacing, WorkChargedInOnePieceIsShownAtOnceAndAgainWhenItsTimeHasCome) {
  Rig rig(1.0);
  rig.run_to(SECOND / 10);
  const std::size_t before = rig.host.shown.size();
  rig.run([&] { rig.machine.clock.charge(Cost{Tally::Other, 2 * Clock::HZ}); });  // two seconds of work at once
  const auto after = rig.frames_since(before);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_NEAR(seconds(after[0].at), 0.1, seconds(Pace::FRAME));
  EXPECT_NEAR(seconds(after[1].at), 2.1, 0.001);
  EXPECT_EQ(after[0].cycles, after[1].cycles);
}

TEST(Pacing, SpeedKeysApplyFromTheNextFrame) {
  Rig rig(1.0);
  rig.host.script.push_back({500ms, key(Input::Kind::Faster)});
  rig.run_to(2 * SECOND);
  const auto& shown = rig.host.shown;
  // The frame that heard the key still came at the old pace; the frames after it come twice
  // as far apart in emulated time.
  std::size_t heard = 0;
  while (shown[heard].status.speed == "1x") ++heard;
  ASSERT_LT(heard + 2, shown.size());
  EXPECT_NEAR(seconds(shown[heard].at), 0.5, 0.02);
  EXPECT_NEAR(emulated_seconds(shown[heard].cycles), seconds(shown[heard].at), 0.001);
  EXPECT_EQ(shown[heard].status.speed, "2x");
  for (std::size_t i = heard + 1; i < shown.size(); ++i) {
    EXPECT_NEAR(emulated_seconds(shown[i].cycles - shown[i - 1].cycles), 2 * seconds(Pace::FRAME), 0.001);
    EXPECT_NEAR(seconds(shown[i].at - shown[i - 1].at), seconds(Pace::FRAME), 0.001);
  }
}

TEST(Pacing, AHostThatFellFarBehindGoesOnFromNowAndASmallLagIsMadeUp) {
  struct Case {
    WallTime stall;  // the host stops for this long after the first emulated second
    double end;      // wall seconds when the second emulated second is done
  };
  const Case cases[] = {
      {100ms, 2.0},         // behind by less than the limit: made up, the run ends on time
      {2000ms, 2.0 + 2.0},  // far behind: the second emulated second starts after the stall
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(seconds(c.stall));
    Rig rig(1.0);
    rig.run_to(SECOND);
    rig.host.now += c.stall;
    const std::size_t before = rig.host.shown.size();
    rig.run_to(2 * SECOND);
    EXPECT_NEAR(seconds(rig.host.now), c.end, 2 * seconds(Pace::FRAME));  // from the first frame after it
    const auto after = rig.frames_since(before);
    ASSERT_GE(after.size(), 2u);
    // Never a burst of frames racing to catch up past the limit: frames shown at one wall time
    // cover no more emulated time than the limit.
    std::uint64_t raced = 0;
    for (std::size_t i = 1; i < after.size(); ++i)
      if (after[i].at == after[i - 1].at) raced += after[i].cycles - after[i - 1].cycles;
    EXPECT_LE(emulated_seconds(raced), seconds(Pace::CATCH_UP_LIMIT) + seconds(Pace::FRAME));
  }
}

TEST(Pacing, FullSpeedNeverWaitsAndShowsAtMostOncePerFrameOfWallTime) {
  Rig rig(FULL_SPEED);
  // A host 200 times as fast as the PC: one emulated second in 5 ms of wall time.
  const WallTime per_step = Clock::duration_of(WORK.cycles) / 200;
  rig.run_to(100 * SECOND, per_step);
  EXPECT_EQ(rig.host.waits_ahead, 0);
  EXPECT_NEAR(seconds(rig.host.now), 0.5, 0.01);
  EXPECT_NEAR(static_cast<double>(rig.host.shown.size()), seconds(rig.host.now) / seconds(Pace::FRAME), 2);
  EXPECT_EQ(rig.host.shown.back().status.speed, "max");
}

TEST(Pacing, WaitingForAKeyLetsTheEmulatedClockRunByTheTimeWaited) {
  for (double speed : {1.0, 8.0, FULL_SPEED}) {
    SCOPED_TRACE(speed);
    Rig rig(speed);
    rig.host.script.push_back({2500ms, key(Input::Kind::Character, 'x')});
    rig.wait_for_key();
    ASSERT_FALSE(rig.machine.keyboard.empty());
    EXPECT_EQ(rig.machine.keyboard.take(), 'x');
    EXPECT_NEAR(emulated_seconds(rig.machine.clock.cycles()), 2.5, 0.001);
    // The run goes on from there at its pace, not racing to make up the wait.
    const std::size_t before = rig.host.shown.size();
    rig.run_to(rig.machine.clock.cycles() + SECOND);
    if (!std::isinf(speed)) {
      EXPECT_NEAR(seconds(rig.host.now), 2.5 + 1 / speed, 0.02);
      EXPECT_NEAR(static_cast<double>(rig.host.shown.size() - before), 60 / speed, 2);
    }
  }
}

TEST(Pacing, CharactersTypedDuringTheRunWaitForTheNextPauseAndHotKeysNeverReachIt) {
  Rig rig(1.0);
  rig.host.script = {{100ms, key(Input::Kind::Character, 'a')},
                     {200ms, key(Input::Kind::Slower)},
                     {300ms, key(Input::Kind::FullSpeed)},
                     {400ms, key(Input::Kind::FullSpeed)},
                     {500ms, key(Input::Kind::Character, '\r')}};
  // A host ten times as fast as the PC, so that the wall clock moves at full speed too.
  rig.run_to(2 * SECOND, Clock::duration_of(WORK.cycles) / 10);
  std::string typed;
  while (!rig.machine.keyboard.empty()) typed.push_back(static_cast<char>(rig.machine.keyboard.take()));
  EXPECT_EQ(typed, "a\r");
  // The chosen speed came back when full speed was turned off.
  EXPECT_EQ(rig.screen.status().speed, "1/2x");
}

TEST(Pacing, PausedTheRunAndItsClockStandStillAndEachStepRunsOneRedraw) {
  Rig rig(1.0);
  rig.host.script = {{1000ms, key(Input::Kind::Pause)},
                     {3000ms, key(Input::Kind::Step)},
                     {4000ms, key(Input::Kind::Step)},
                     {6000ms, key(Input::Kind::Pause)}};
  rig.run_to(2 * SECOND);
  // Five seconds stopped: the emulated second after the pause ends five seconds later.
  EXPECT_NEAR(seconds(rig.host.now), 2 + 5, 0.05);
  std::vector<Shown> paused;
  for (const Shown& s : rig.host.shown)
    if (s.status.paused) paused.push_back(s);
  // The frame that stopped, then the two steps, shown at once. The first finishes the redraw the
  // frame came in the middle of; the second runs exactly one redraw's work further.
  ASSERT_EQ(paused.size(), 3u);
  EXPECT_EQ(paused[1].at, WallTime(3000ms));
  EXPECT_EQ(paused[2].at, WallTime(4000ms));
  EXPECT_LE(paused[1].cycles - paused[0].cycles, WORK.cycles);
  EXPECT_EQ(paused[2].cycles - paused[1].cycles, WORK.cycles);
}

TEST(Pacing, F8TurnsTheSoundOffAndOnAgain) {
  Rig rig(1.0);
  rig.host.script = {{1000ms, key(Input::Kind::Sound)}, {2000ms, key(Input::Kind::Sound)}};
  EXPECT_TRUE(rig.screen.sound_on());
  rig.run_to(SECOND * 3 / 2);
  EXPECT_FALSE(rig.screen.sound_on());
  rig.run_to(SECOND * 5 / 2);
  EXPECT_TRUE(rig.screen.sound_on());
}

TEST(Pacing, NoFrameShowsABarHalfRedrawn) {
  // A bar drawn under a letter: its first run sets the bar, its second clears the column above,
  // the letter's pixel included. At the slowest speed a frame boundary falls inside the redraw.
  constexpr std::uint16_t COLUMN = 5;
  const std::uint8_t letter = sorttest::testing::letter_lighting(COLUMN, 3);
  Rig rig(SLOWEST_SPEED);
  auto w = std::make_unique<sorttest::WorkArea>(rig.machine, "  Testing.\r\n$");
  rig.run([&] {
    SET_VIDEO_MODE(rig.machine, Machine::GRAPHICS_MODE);
    const char printed[] = {static_cast<char>(letter), '$', 0};
    PRINT_STRING(rig.machine, printed);
    rig.machine.clock.charge(Cost{Tally::Other, 10 * WORK.cycles});  // a frame of the letter alone
    w->records[COLUMN] = sorttest::testing::make_record("MA", 1);
    sorttest::PLOT_BAR(*w, COLUMN);
  });
  bool letter_seen = false, bar_seen = false;
  for (std::size_t f = 0; f < rig.host.shown.size(); ++f) {
    const VideoMemory::Bytes& picture = rig.host.shown[f].picture;
    const bool letter_lit = (picture[VideoMemory::offset_of(COLUMN, 3)] & VideoMemory::mask_of(COLUMN)) != 0;
    const bool bar_lit = (picture[VideoMemory::offset_of(COLUMN, 199)] & VideoMemory::mask_of(COLUMN)) != 0;
    EXPECT_FALSE(letter_lit && bar_lit) << "frame " << f;
    letter_seen = letter_seen || letter_lit;
    bar_seen = bar_seen || bar_lit;
  }
  EXPECT_TRUE(letter_seen && bar_seen);
}

TEST(Pacing, SpeedLadder) {
  struct Case {
    double start;
    std::vector<Input::Kind> keys;
    const char* shown;
  };
  using K = Input::Kind;
  const Case cases[] = {
      {1, {}, "1x"},
      {1, {K::Slower, K::Slower}, "1/4x"},
      {1.5, {K::Faster}, "3x"},
      {SLOWEST_SPEED, {K::Slower}, "1/64x"},
      {FASTEST_SPEED, {K::Faster}, "max"},
      {FULL_SPEED, {K::Slower}, "1024x"},
      {2, {K::FullSpeed}, "max"},
      {2, {K::FullSpeed, K::FullSpeed}, "2x"},
      {2, {K::FullSpeed, K::Faster}, "4x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(speed_text(c.start));
    Rig rig(c.start);
    WallTime at = 1ms;
    for (K k : c.keys) rig.host.script.push_back({at += 1ms, key(k)});
    rig.host.script.push_back({at += 1ms, key(Input::Kind::Character, 'k')});
    rig.wait_for_key();
    EXPECT_EQ(rig.screen.status().speed, c.shown);
  }
}

TEST(Pacing, AKeyWithoutACharacterAnswersTwoPausesAndEveryPauseIsShownEvenWithKeysTypedAhead) {
  for (double speed : {1.0, FULL_SPEED}) {
    SCOPED_TRACE(speed);
    Rig rig(speed);
    // The arrow is typed during the work, so that the first two pauses find their codes waiting.
    rig.host.script = {{10ms, key(Input::Kind::Extended, 0x48)}, {5s, key(Input::Kind::Character, 'z')}};
    std::string read;
    std::vector<std::uint64_t> pauses;
    rig.run([&] {
      while (rig.machine.clock.cycles() < SECOND / 2) {
        rig.machine.clock.charge(WORK);
        rig.machine.update_complete(Update::Drawing);
        rig.host.now += Clock::duration_of(WORK.cycles) / 10;
      }
      for (int pause = 0; pause < 3; ++pause) {
        pauses.push_back(rig.machine.clock.cycles());
        read.push_back(static_cast<char>(CHAR_INPUT_ECHO(rig.machine)));
      }
    });
    EXPECT_EQ(read, (std::string{'\0', '\x48', 'z'}));
    for (std::uint64_t at : pauses)
      EXPECT_TRUE(std::ranges::any_of(rig.host.shown, [&](const Shown& s) { return s.cycles == at; })) << at;
  }
}

TEST(Pacing, WhileThePictureCannotBeShownTheRunAndItsClockAreHeld) {
  Rig rig(1.0);
  rig.host.held_from = 500ms;
  rig.host.held_until = 3500ms;
  rig.run_to(2 * SECOND);
  // Three seconds held: the two emulated seconds end three seconds late.
  EXPECT_NEAR(seconds(rig.host.now), 2 + 3, 0.05);
  std::vector<std::uint64_t> held;
  for (const Shown& s : rig.host.shown)
    if (s.at > rig.host.held_from && s.at < rig.host.held_until) held.push_back(s.cycles);
  ASSERT_FALSE(held.empty());
  EXPECT_EQ(held.front(), held.back());
  // And at a pause, the emulated clock does not keep time while held.
  rig.host.held_from = rig.host.now;
  rig.host.held_until = rig.host.now + 2s;
  rig.host.script.push_back({rig.host.now + 1s, key(Input::Kind::Character, 'x')});
  const std::uint64_t before = rig.machine.clock.cycles();
  rig.wait_for_key();
  // The key came while held: it is taken when the hold ends, the clock having kept at most the
  // frame in which it ended.
  EXPECT_GE(rig.host.now, rig.host.held_until);
  EXPECT_LE(rig.machine.clock.cycles() - before, Clock::cycles_in(Pace::FRAME));
}

TEST(StatusText, FieldsDropWholeTheLeastWantedFirst) {
  const Status status{"heapsrt5", "1/64x",
                      true,       {"10:00:09.06", "comparisons 204479", "exchanges 634", "moves 0", "redraws 1268"},
                      "building", "press a key"};
  struct Case {
    std::size_t width;
    std::string text;
  };
  const Case cases[] = {
      {std::string::npos,
       "heapsrt5   speed 1/64x   paused   10:00:09.06   building   press a key   comparisons 204479   exchanges 634"
       "   moves 0   redraws 1268"},
      {100, "heapsrt5   speed 1/64x   paused   10:00:09.06   building   press a key   comparisons 204479"},
      {68, "heapsrt5   speed 1/64x   paused   building   press a key"},
      {50, "heapsrt5   speed 1/64x   paused   press a key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(status_text(status, c.width, "   "), c.text);
  }
}

TEST(Pacing, TheStatusNamesThePhaseAndAtEachPauseAsksForAKeyOrNamesTheOneTypedAhead) {
  Rig rig(FULL_SPEED);
  rig.host.script = {{1s, key(Input::Kind::Character, 'q')}};
  std::vector<Status> at_pauses;
  rig.run([&] {
    at_pauses.push_back(rig.screen.status());
    CHAR_INPUT_ECHO(rig.machine);                 // answered by the q, a second later
    rig.machine.keyboard.press(Keyboard::ENTER);  // typed ahead
    CHAR_INPUT_ECHO(rig.machine);
    at_pauses.push_back(rig.screen.status());
  });
  std::vector<std::pair<std::string_view, std::string>> pauses;
  for (const Shown& s : rig.host.shown)
    if (!s.status.prompt.empty() && (pauses.empty() || pauses.back().second != s.status.prompt))
      pauses.emplace_back(s.status.phase, s.status.prompt);
  using P = std::pair<std::string_view, std::string>;
  // The key that came is named in the frame that takes it.
  EXPECT_EQ(pauses, (std::vector<P>{
                        {"generating", "press a key"}, {"generating", "next key q"}, {"drawing", "next key Enter"}}));
  EXPECT_EQ(at_pauses.front().phase, "generating");
  EXPECT_EQ(at_pauses.back().phase, "sorting");
  EXPECT_EQ(at_pauses.back().prompt, "");
}

TEST(Pacing, TheHelpHoldsTheRunAndTheKeyThatClosesItGoesNoFurther) {
  Rig rig(1.0);
  rig.host.script = {{500ms, key(Input::Kind::Help)},
                     {2500ms, key(Input::Kind::Character, 'a')},
                     {3000ms, key(Input::Kind::Help)},
                     {3500ms, key(Input::Kind::Faster)}};
  rig.run_to(2 * SECOND);
  // Held two and a half seconds; neither closing key reached the keyboard or the speed.
  EXPECT_NEAR(seconds(rig.host.now), 2 + 2.5, 0.05);
  EXPECT_TRUE(rig.machine.keyboard.empty());
  EXPECT_EQ(rig.screen.status().speed, "1x");
  const auto help = std::ranges::find_if(rig.host.shown, [](const Shown& s) { return s.status.help; });
  ASSERT_NE(help, rig.host.shown.end());
  // The picture with the help over it differs from the machine's, which the help never touches.
  ASSERT_NE(help->status.picture, nullptr);
  EXPECT_NE(help->status.picture->bytes(), help->picture);
  EXPECT_FALSE(rig.screen.status().help);
  EXPECT_EQ(rig.screen.status().picture, nullptr);
}

TEST(Pacing, ASeekOnTheTimelineStopsTheRunAtThatMomentAndF5PlaysOnFromThereToTheSameEnd) {
  const auto seek_to = [](std::uint64_t cycle) { return Input{Input::Kind::SeekTo, 0, cycle}; };
  struct Case {
    const char* what;
    std::vector<std::pair<WallTime, Input>> script;  // the seek is the last but one, F5 the last
    std::uint64_t asked;
  };
  const Case cases[] = {
      {"while the run goes on", {{600ms, seek_to(SECOND / 4)}, {1600ms, key(Input::Kind::Pause)}}, SECOND / 4},
      {"paused",
       {{500ms, key(Input::Kind::Pause)}, {700ms, seek_to(SECOND / 10)}, {1700ms, key(Input::Kind::Pause)}},
       SECOND / 10},
      {"past the live run", {{600ms, seek_to(2 * SECOND)}, {1600ms, key(Input::Kind::Pause)}}, 2 * SECOND},
  };
  Rig unseeked(1.0);
  unseeked.run_to(SECOND);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig(1.0);
    History history;
    rig.machine.attach(history);
    rig.screen.keep(history, nullptr);
    rig.host.script = {c.script.begin(), c.script.end()};
    rig.run_to(SECOND);
    const WallTime sought = c.script[c.script.size() - 2].first, resumed = c.script.back().first;
    const auto after_seek = std::ranges::find_if(rig.host.shown, [&](const Shown& s) { return s.at >= sought; });
    ASSERT_NE(after_seek, rig.host.shown.end());
    const Shown& seen = *after_seek;
    EXPECT_TRUE(seen.status.paused);
    // The moment asked for, from the history as the keys move through it; past it, the live run.
    const std::optional<std::size_t> point = history.point_of({Moment::Kind::Cycle, c.asked});
    EXPECT_EQ(seen.status.timeline.shown, seen.cycles);
    if (point) EXPECT_EQ(seen.cycles, history.cycles_at(*point));
    else EXPECT_EQ(seen.status.timeline.shown, seen.status.timeline.end);
    EXPECT_NE(seen.status.position.find(" [generation]"), std::string::npos) << seen.status.position;
    // Still until F5; then the recorded run and the live one at the pace of the run, to the end
    // an unseeked run reaches.
    for (auto s = after_seek; s != rig.host.shown.end() && s->at < resumed; ++s) EXPECT_EQ(s->cycles, seen.cycles);
    EXPECT_NEAR(seconds(rig.host.now), seconds(resumed) + 1 - emulated_seconds(seen.cycles), 0.05);
    EXPECT_EQ(rig.machine.clock.cycles(), unseeked.machine.clock.cycles());
  }
}

// Who hears the replays is told where each starts, when F5 plays on from the moment shown and
// not before, and that it ends at the live run; a jump on the timeline replays nothing.
TEST(Pacing, WhoHearsTheReplaysIsToldOfEachFromItsMomentToTheLiveRun) {
  struct Told final : ReplayListener {
    explicit Told(const Host& on) : host(on) {}
    void replay_from(const Machine& view) override { calls.push_back({"from", host.now, view.clock.cycles()}); }
    void replayed(std::uint16_t) override {}
    void replay_over() override { calls.push_back({"over", host.now, 0}); }
    struct Call {
      std::string what;
      WallTime at;
      std::uint64_t cycles;
    };
    const Host& host;
    std::vector<Call> calls;
  };
  const auto seek_to = [](std::uint64_t cycle) { return Input{Input::Kind::SeekTo, 0, cycle}; };
  const std::vector<std::pair<WallTime, Input>> scripts[] = {
      {{600ms, seek_to(SECOND / 4)}, {1600ms, key(Input::Kind::Pause)}},
      {{500ms, key(Input::Kind::Pause)},
       {600ms, seek_to(SECOND / 2)},
       {700ms, seek_to(SECOND / 10)},
       {1700ms, key(Input::Kind::Pause)}},
  };
  for (const auto& script : scripts) {
    SCOPED_TRACE(script.size());
    Rig rig(1.0);
    Told told(rig.host);
    History history;
    rig.machine.attach(history);
    rig.screen.keep(history, &told);
    rig.host.script = {script.begin(), script.end()};
    rig.run_to(SECOND);
    const WallTime resumed = script.back().first;
    const std::uint64_t sought = script[script.size() - 2].second.at;
    ASSERT_EQ(told.calls.size(), 2u);
    EXPECT_EQ(told.calls[0].what, "from");
    EXPECT_GE(told.calls[0].at, resumed);
    EXPECT_EQ(told.calls[0].cycles, history.cycles_at(*history.point_of({Moment::Kind::Cycle, sought})));
    EXPECT_EQ(told.calls[1].what, "over");
    EXPECT_GT(told.calls[1].at, told.calls[0].at);
  }
}

}  // namespace
}  // namespace pc
