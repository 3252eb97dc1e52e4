// A run's history: any moment of it rebuilt bit for bit, the picture, the console, the video
// mode and the clock's cycles and counters, and the keys answered at its pauses with the time
// waited there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/run/history.h"
#include "host/run/program_run.h"
#include "support/host/fixtures.h"
#include "support/host/moments.h"

namespace sorttest::testing {
namespace {

// What a machine shows and counts, to compare a rebuilt moment with the run itself.
struct Standing {
  pc::VideoMemory::Bytes video;
  int column, row;
  std::array<std::uint8_t, pc::Console::COLUMNS * pc::Console::ROWS> codes;
  std::uint8_t mode;
  std::uint64_t cycles;
  pc::Tallies tallies;
  friend bool operator==(const Standing&, const Standing&) = default;
};

Standing standing_of(const pc::Machine& machine) {
  const pc::Console::State console = machine.console.state();
  return {machine.video.bytes(),  console.column,         console.row, console.codes, machine.mode,
          machine.clock.cycles(), machine.clock.tallies()};
}

// The whole run's history, every wait answered with Enter.
struct Recorded : RecordedRun {
  explicit Recorded(const ProgramDescription& program) : RecordedRun(program) {}
  QuietScreen view_screen;
  pc::Machine view{view_screen};

  std::optional<Standing> rebuilt(const pc::Moment& moment) {
    const auto point = history.point_of(moment);
    if (!point) return std::nullopt;
    history.rebuild(*point, view);
    return standing_of(view);
  }
};

TEST(History, AMomentRebuiltIsTheRunStoppedThereBitForBit) {
  for (const ProgramDescription* program : {&SELSORT, &HEAPSRT2, &SNGSORT, &INSSORT}) {
    SCOPED_TRACE(program->name);
    Recorded recorded(*program);
    const std::vector<pc::PhaseStats> phases = phases_of(*program);
    const pc::PhaseStats& sort = phases.back();
    std::vector<pc::Moment> moments;
    for (std::uint64_t redraw :
         {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{637}, std::uint64_t{638}, std::uint64_t{639},
          phases.front().last_redraw, (sort.first_redraw + sort.last_redraw) / 2, sort.last_redraw})
      moments.push_back({pc::Moment::Kind::Redraw, redraw});
    for (double seconds : {0.0, 0.25, 3.0, 4.5, 9.0})
      moments.push_back({pc::Moment::Kind::Cycle, static_cast<std::uint64_t>(seconds * pc::Clock::HZ)});
    for (const pc::Moment& moment : moments) {
      SCOPED_TRACE(std::to_string(moment.value) + (moment.kind == pc::Moment::Kind::Cycle ? " cycles" : " redraws"));
      std::optional<Standing> stopped;
      stop_at(*program, moment, [&](const pc::Machine& machine) { stopped = standing_of(machine); });
      ASSERT_TRUE(stopped.has_value());
      const std::optional<Standing> rebuilt = recorded.rebuilt(moment);
      ASSERT_TRUE(rebuilt.has_value());
      // Right after a redraw everything is as the run left it. Elsewhere the picture is: the
      // probe stopped the run where its clock stood (at the wait for redraw 0, at the frame's
      // boundary for a time), the history at the complete point that picture is from.
      if (moment.kind == pc::Moment::Kind::Redraw && moment.value > 0) {
        EXPECT_TRUE(*rebuilt == *stopped);
      }
      EXPECT_TRUE(rebuilt->video == stopped->video);
    }
  }
}

TEST(History, EveryRedrawOfARunRebuiltIsTheRunSteppedThere) {
  for (const ProgramDescription* program : {&SELSORT, &DSTSORT}) {
    SCOPED_TRACE(program->name);
    Recorded recorded(*program);
    QuietScreen screen;
    pc::ProgramRun run(screen);
    run.start([&](pc::Machine& on) { return run_on(on, *program); });
    std::uint64_t redraws = 0;
    for (pc::ProgramRun::Stop stop; (stop = run.advance({.drawing_end = true})) != pc::ProgramRun::Stop::End;) {
      if (stop == pc::ProgramRun::Stop::KeyWait) {
        screen.wait_for_key(run.machine());
        continue;
      }
      ++redraws;
      const std::optional<Standing> rebuilt = recorded.rebuilt({pc::Moment::Kind::Redraw, redraws});
      ASSERT_TRUE(rebuilt.has_value()) << redraws;
      ASSERT_TRUE(*rebuilt == standing_of(run.machine())) << redraws;
    }
    EXPECT_EQ(redraws, recorded.machine.clock.tally(pc::Tally::Redraws));
    // Past the end, no moment.
    EXPECT_FALSE(recorded.history.point_of({pc::Moment::Kind::Redraw, redraws + 1}).has_value());
    EXPECT_FALSE(recorded.history.point_of({pc::Moment::Kind::Cycle, recorded.machine.clock.cycles() + 1}).has_value());
  }
}

// Rebuilds each complete point of a run where it comes, on a view of its own, and keeps the
// points whose rebuilt standing is not the run's: attached after the history, it hears each
// point once the history has it.
class RebuildingEachPoint final : public pc::Probe {
 public:
  explicit RebuildingEachPoint(const pc::History& history) : history_(history) {}
  void update_complete(const pc::Machine& machine, pc::Update) override {
    const std::size_t point = history_.size() - 1;
    history_.rebuild(point, view_);
    if (!(standing_of(view_) == standing_of(machine))) differing.push_back(point);
  }
  std::vector<std::size_t> differing;

 private:
  const pc::History& history_;
  QuietScreen screen_;
  pc::Machine view_{screen_};
};

// Every point, not only the redraws: the mode sets, the characters and the cursor's moves, the
// keyframes and the points on either side of them, a keyframe's bars where text covers some
// columns, the redraws that follow text.
TEST(History, EveryPointOfEachRunRebuiltWhereItComesIsTheRunThere) {
  for (const ProgramDescription* program : ALL_PROGRAMS) {
    SCOPED_TRACE(program->name);
    pc::EnterScreen screen;
    pc::Machine machine(screen);
    pc::History history;
    RebuildingEachPoint rebuilding(history);
    machine.attach(history);
    machine.attach(rebuilding);
    BarWatcher* watchers[] = {&history};
    run_on(machine, *program, watchers);
    EXPECT_EQ(rebuilding.differing, std::vector<std::size_t>{});
  }
}

// Answers the waits with the keys given, each after letting the clock run a while.
class SlowTyping final : public pc::FrameScreen {
 public:
  void console_byte(std::uint8_t) override {}
  void wait_for_key(pc::Machine& machine) override {
    machine.clock.pass(std::chrono::milliseconds(100 * (next_ + 1)));
    machine.keyboard.press(static_cast<std::uint8_t>(keys_[next_++]));
  }

 private:
  std::string keys_ = "xyz";
  std::size_t next_ = 0;
};

TEST(History, ThePausesKeepTheirKeysAndTheTimeWaited) {
  SlowTyping screen;
  pc::Machine machine(screen);
  pc::History history;
  machine.attach(history);
  BarWatcher* watchers[] = {&history};
  run_on(machine, SELSORT, watchers);
  const auto pauses = history.pauses();
  ASSERT_EQ(pauses.size(), 3u);
  for (std::size_t p = 0; p < pauses.size(); ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(pauses[p].key, "xyz"[p]);
    EXPECT_EQ(pauses[p].ended - pauses[p].began, pc::Clock::cycles_in(std::chrono::milliseconds(100 * (p + 1))));
    // The picture at the wait is the point before it: no redraw comes between.
    EXPECT_EQ(history.cycles_at(pauses[p].point) <= pauses[p].began, true);
    EXPECT_GT(history.cycles_at(pauses[p].point + 1), pauses[p].ended);
  }
  EXPECT_EQ(history.redraws_at(pauses[0].point), 0u);
  EXPECT_EQ(history.redraws_at(pauses[1].point), 638u);
}

}  // namespace
}  // namespace sorttest::testing
