// What every watched show has in common: the race's clock at its end, the highlight of a
// picture standing still, and the position a paused status keeps on a small terminal.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "host/run/headless.h"
#include "host/run/moment.h"
#include "host/screens/pacing.h"
#include "host/screens/terminal.h"
#include "host/screens/terminal_picture.h"
#include "host/session.h"
#include "host/show/race_watch.h"
#include "machine/scan_codes.h"
#include "program/catalogue.h"
#include "program/cost_model.h"
#include "program/stats.h"
#include "program/text_table.h"
#include "support/host/fixtures.h"
#include "support/host/watching.h"

namespace pc {
namespace {

// A race watched on a wall clock that moves only as the show waits, and a millisecond at
// each look; it keeps the race's time each frame shows, and ends the race with a key at once.
class ClockView final : public RaceView {
 public:
  void show(const Race&, const Status& status) override { shown.push_back(status.live); }
  void listen(WallTime deadline, std::vector<Input>& inputs) override {
    now_ = std::max(now_, deadline);
    if (!shown.empty() && shown.back().size() > 1) inputs.push_back({Input::Kind::Character, 'x'});
  }
  WallTime now() const override { return now_ += std::chrono::milliseconds(1); }
  std::vector<std::vector<std::string>> shown;

 private:
  mutable WallTime now_{};
};

constexpr std::uint64_t TEN_O_CLOCK = 10ULL * 3600 * 1'000'000;

// At every speed the race's clock says "finished" at the end of its longest lane, as the
// program's own run tells where it ends, not at the frame that found it over: the lanes end
// between frames, and at max a frame runs far more than 1/60 s.
TEST(RaceClock, FinishedAtTheEndOfTheLongestLaneAtEverySpeed) {
  const sorttest::ProgramDescription* const programs[] = {&sorttest::SELSORT, &sorttest::QUIKSORT};
  std::uint64_t longest = 0;
  for (const sorttest::ProgramDescription* program : programs)
    longest = std::max(longest, measure_run(*program, TEN_O_CLOCK, ClockSource::Emulated).last_pause_cycle);
  const std::string expected = fixed_point(static_cast<double>(longest) / static_cast<double>(Clock::HZ), 2) + " s";
  EXPECT_EQ(expected, "16.73 s");
  for (const double speed : {1.0, 16.0, 1024.0, FULL_SPEED}) {
    SCOPED_TRACE(speed);
    ClockView view;
    Race race(programs, TEN_O_CLOCK, ClockSource::Emulated);
    ASSERT_TRUE(watch_race(race, view, speed));
    ASSERT_FALSE(view.shown.empty());
    EXPECT_EQ(view.shown.back().front(), expected);
    EXPECT_EQ(view.shown.back().back(), "finished: any key ends the race");
  }
}

TEST(Highlight, APictureStandingStillKeepsItsHighlightAWhileThenFadesOut) {
  Highlight highlight;
  VideoMemory::Bytes picture{};
  highlight.next(picture);
  picture[VideoMemory::offset_of(100, 50)] ^= VideoMemory::mask_of(100);
  highlight.next(picture);
  ASSERT_EQ(highlight.ages()[100], Highlight::FRESH);
  for (int frame = 0; frame < Highlight::STILL; ++frame) highlight.next(picture);
  EXPECT_EQ(highlight.ages()[100], Highlight::FRESH);
  for (int frame = 0; frame < Highlight::FRESH; ++frame) {
    EXPECT_TRUE(highlight.lit());
    highlight.next(picture);
  }
  EXPECT_FALSE(highlight.lit());
  // A change afterwards is fresh again.
  picture[VideoMemory::offset_of(200, 50)] ^= VideoMemory::mask_of(200);
  highlight.next(picture);
  EXPECT_EQ(highlight.ages()[200], Highlight::FRESH);
}

// On the terminal's status line, paused: the moment shown stays where there is no room for
// the phases beside it, and is never cut.
TEST(PausedStatus, TheMomentShownStaysOnASmallTerminal) {
  Status status{"selsort", "4x", true, {"10:00:04.52", "comparisons 20100", "exchanges 99", "redraws 700"}};
  status.phase = "sorting";
  status.position = "redraw 700 at 4.52 s  generation drawing [sort]";
  struct Case {
    int columns;
    const char* shown;
  };
  const Case cases[] = {
      {160, "redraw 700 at 4.52 s  generation drawing [sort]"},
      {80, "redraw 700 at 4.52 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    std::string out, drawn;
    append_status_line(out, status, c.columns, 24, drawn, "");
    EXPECT_NE(drawn.find(c.shown), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("paused"), std::string::npos) << drawn;
  }
}

// The function keys as a terminal sends them mean what the one table of hot keys says, as the
// window's and the page's keys do; one that is no hot key goes to the program.
TEST(HotKeys, EachFunctionKeyFromTheTerminalMeansWhatTheTableSays) {
  const struct Case {
    const char* sent;
    std::uint8_t scan;
  } cases[] = {{"\x1bOP", F1},   {"\x1bOS", F4},   {"\x1b[15~", F5},  {"\x1b[17~", F6},  {"\x1b[18~", F7},
               {"\x1b[19~", F8}, {"\x1b[20~", F9}, {"\x1b[21~", F10}, {"\x1b[23~", F11}, {"\x1b[24~", F12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent + 1);
    std::string bytes = c.sent;
    std::vector<Input> inputs;
    decode_terminal_keys(bytes, inputs);
    ASSERT_EQ(inputs.size(), 1u);
    const auto key =
        std::find_if(std::begin(HOT_KEYS), std::end(HOT_KEYS), [&](const HotKey& k) { return k.scan == c.scan; });
    if (key == std::end(HOT_KEYS)) {
      EXPECT_EQ(inputs[0].kind, Input::Kind::Extended);
      EXPECT_EQ(inputs[0].code, c.scan);
    } else {
      EXPECT_EQ(inputs[0].kind, key->action);
    }
  }
  // Every help names each hot key it has, with what it does.
  const Status status{"selsort", "1x", false, {}};
  const std::vector<std::string> run = help_lines(status), race = race_help_lines(status);
  for (const HotKey& key : HOT_KEYS) {
    SCOPED_TRACE(key.keys);
    const auto line = [&](std::string_view does) {
      return std::string(key.keys).append(8 - key.keys.size(), ' ').append(does);
    };
    EXPECT_NE(std::find(run.begin(), run.end(), line(key.run)), run.end());
    if (!key.race.empty()) {
      EXPECT_NE(std::find(race.begin(), race.end(), line(key.race)), race.end());
    }
  }
}

// In a terminal of 80 x 24, paused, the status line still tells the moment shown.
TEST(PausedStatus, At80By24InTmuxThePositionIsShown) {
  SORTTEST_NEEDS(sorttest::testing::have_tool("tmux"), "tmux is not installed");
  sorttest::testing::TerminalRun run("selsort", "--display=terminal --speed=4 --time 10:00:00.00");
  run.pane().resize(80, 24);
  ASSERT_TRUE(run.shows("press a key")) << run.pane().capture();
  run.pane().send_keys("Enter");
  ASSERT_TRUE(run.lost("press a key")) << run.pane().capture();
  run.pane().send_keys("F5");
  ASSERT_TRUE(run.shows(" paused ")) << run.pane().capture();
  EXPECT_TRUE(std::regex_search(run.pane().capture(), std::regex("paused +redraw \\d+ at \\d+\\.\\d\\d s")))
      << run.pane().capture();
  // Played on, with the keys for the pauses left typed ahead.
  run.pane().send_keys("F5");
  for (int pause = 0; pause < 2; ++pause) run.pane().send_keys("Enter");
  EXPECT_EQ(run.exit_code(), 0);
}

// What a watched run showed at a moment gone to while paused.
struct Visited {
  std::string phase;
  std::vector<std::string> live;  // the time of day, then the counters
  std::string position;
  VideoMemory::Bytes picture;
};

// A person watching on a clock that moves only as the show waits: each pause answered at
// once, and at the last, the moments of the run gone to one by one, each kept as shown.
class Visitor final : public Presenter {
 public:
  // `linger`: the frames it goes on watching after the last visit; `lit` gets, for each frame
  // shown at the last pause, whether any column is highlighted.
  Visitor(std::vector<Input> visits, std::vector<Visited>& seen, int linger = 0, std::vector<bool>* lit = nullptr)
      : visits_(std::move(visits)), seen_(seen), linger_(linger), lit_(lit) {}
  void show(const Machine& machine, const Status& status) override {
    shown_ = {std::string(status.phase), status.live, status.position, machine.video.bytes()};
    at_pause_ = !status.prompt.empty();
    at_last_pause_ = at_last_pause_ || (at_pause_ && status.phase == "done");
    if (at_last_pause_ && !leaving_ && lit_ != nullptr)
      lit_->push_back(status.highlight != nullptr && status.highlight->lit());
  }
  void listen(WallTime deadline, std::vector<Input>& inputs) override {
    // Answered at once, a pause takes no emulated time, and the run's moments are those of
    // a run headless.
    if (!at_last_pause_ && at_pause_) {
      inputs.push_back({Input::Kind::Character, Keyboard::ENTER});
      return;
    }
    now_ = std::max(now_, deadline);
    if (!at_last_pause_) return;
    if (next_ > 0 && next_ <= visits_.size()) seen_.push_back(shown_);
    if (next_ < visits_.size()) inputs.push_back(visits_[next_]);
    else if (next_ == visits_.size() + static_cast<std::size_t>(linger_)) {
      // Played on from the moment gone to, the run's last pause takes the key.
      if (!visits_.empty()) inputs.push_back({Input::Kind::Pause});
      leaving_ = true;
      inputs.push_back({Input::Kind::Character, 13});
    }
    ++next_;
  }
  WallTime now() const override { return now_; }

 private:
  std::vector<Input> visits_;
  std::vector<Visited>& seen_;
  Visited shown_;
  bool at_pause_ = false, at_last_pause_ = false, leaving_ = false;
  std::size_t next_ = 0;
  int linger_;
  std::vector<bool>* lit_;
  WallTime now_{};
};

// Gone to while paused, a moment of each phase of a heap program shows its own phase, counts
// and position, not the live run's: the picture is the one --screenshot-at takes of it, and at
// a timed phase's end the counts are the ones --stats tells for it.
TEST(MomentShown, TheStatusTellsThePhaseCountsAndPositionOfTheMomentShown) {
  const sorttest::ProgramDescription& program = sorttest::HEAPSORT;
  const RunExtent extent = measure_run(program, TEN_O_CLOCK, ClockSource::Emulated);
  // The waits after the generation, the drawing, the build and the sort.
  ASSERT_EQ(extent.pause_cycles.size(), 4u);
  const std::uint64_t generated = extent.pause_cycles[0], drawn = extent.pause_cycles[1],
                      built = extent.pause_cycles[2];
  EnterScreen headless;
  Machine machine(headless);
  machine.clock.start_at(TEN_O_CLOCK);
  PhaseStatistics statistics;
  machine.attach(statistics);
  sorttest::run_on(machine, program);
  const std::vector<PhaseStats> phases = statistics.phases();
  ASSERT_EQ(phases.size(), 2u);
  const auto comparisons = [](std::uint64_t count) { return "comparisons " + std::to_string(count); };
  const auto seek_to = [](std::uint64_t cycle) { return Input{Input::Kind::SeekTo, 0, cycle}; };
  const Input end_of_phase{Input::Kind::Extended, END};
  const std::uint64_t total = phases[0].count(Tally::Comparisons) + phases[1].count(Tally::Comparisons);
  struct Case {
    const char* what;
    Input visit;
    std::optional<std::uint64_t> moment;  // for --screenshot-at
    const char* phase;
    const char* position;   // the phase in brackets
    std::string counted{};  // a counter the status shows, when known from --stats
  };
  const Case cases[] = {
      {"the generation", seek_to(0), 0, "generating", "[generation]"},
      {"the drawing", seek_to((generated + drawn) / 2), (generated + drawn) / 2, "drawing", "[drawing]"},
      {"the build", seek_to(drawn + phases[0].cycles / 2), drawn + phases[0].cycles / 2, "building", "[build]"},
      {"the build's end", end_of_phase, {}, "building", "[build]", comparisons(phases[0].count(Tally::Comparisons))},
      {"the sort", seek_to(built + phases[1].cycles / 2), built + phases[1].cycles / 2, "sorting", "[sort]"},
      {"the sort's end", end_of_phase, {}, "sorting", "[sort]", comparisons(total)},
  };
  std::vector<Input> visits;
  for (const Case& c : cases) visits.push_back(c.visit);
  std::vector<Visited> seen;
  const std::vector<std::string_view> args{"--time", "10:00:00.00", "--speed", "max"};
  const int code = run_session(program, args, [&](const Settings& settings, std::string&) {
    auto screen =
        std::make_unique<PacedScreen>(std::make_unique<Visitor>(visits, seen), "heapsort", "heapsort", settings.speed);
    screen->plan(extent.pause_cycles);
    return screen;
  });
  ASSERT_EQ(code, 0);
  ASSERT_EQ(seen.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    EXPECT_EQ(seen[i].phase, c.phase);
    EXPECT_NE(seen[i].position.find(c.position), std::string::npos) << seen[i].position;
    if (!c.counted.empty()) {
      EXPECT_NE(std::find(seen[i].live.begin(), seen[i].live.end(), c.counted), seen[i].live.end())
          << testing::PrintToString(seen[i].live);
    }
    if (c.moment) {
      EnterScreen screen;
      Machine captured(screen);
      captured.clock.start_at(TEN_O_CLOCK);
      MomentCapture capture(captured, {Moment::Kind::Cycle, *c.moment});
      captured.attach(capture);
      sorttest::run_on(captured, program);
      EXPECT_TRUE(capture.picture == seen[i].picture);
    }
  }
}

// With the highlight on, the last bars drawn stay highlighted a while once the picture stands
// still, at the end of the run as after a seek, and then fade out: no column stays lit.
TEST(HighlightShown, AtTheEndOfARunAndAfterASeekTheHighlightFadesOut) {
  const sorttest::ProgramDescription& program = sorttest::HEAPSRT5;
  const RunExtent extent = measure_run(program, TEN_O_CLOCK, ClockSource::Emulated);
  const struct Case {
    const char* what;
    std::vector<Input> visits;
  } cases[] = {{"the end of the run", {}},
               {"a seek", {{Input::Kind::SeekTo, 0, extent.pause_cycles[2] + Clock::HZ / 2}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Visited> seen;
    std::vector<bool> lit;
    const std::vector<std::string_view> args{"--time", "10:00:00.00", "--speed", "max", "--highlight"};
    const int code = run_session(program, args, [&](const Settings& settings, std::string&) {
      auto screen = std::make_unique<PacedScreen>(
          std::make_unique<Visitor>(c.visits, seen, Highlight::STILL + 2 * Highlight::FRESH, &lit), "heapsrt5",
          "heapsrt5", settings.speed);
      screen->set_highlight(settings.highlight);
      return screen;
    });
    ASSERT_EQ(code, 0);
    ASSERT_GT(lit.size(), static_cast<std::size_t>(Highlight::STILL));
    EXPECT_TRUE(lit[Highlight::STILL / 2]);
    EXPECT_FALSE(lit.back());
  }
}

}  // namespace
}  // namespace pc
