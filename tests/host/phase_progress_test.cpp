// The progress through a phase: measured on a run answered at once, it rises from 0 at each
// phase's start to 100 at the pause that ends it, and it counts the work, not the waiting.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "host/run/frame_screen.h"
#include "host/run/history.h"
#include "host/run/moment.h"
#include "host/run/phase_progress.h"
#include "program/catalogue.h"
#include "support/host/fixtures.h"

namespace sorttest::testing {
namespace {

constexpr std::uint64_t START = 36'000'000'000;  // 10:00:00.00

// Answers each wait with Enter after letting the clock run a while, longer each time.
class Dawdler final : public pc::FrameScreen {
 public:
  void console_byte(std::uint8_t) override {}
  void wait_for_key(pc::Machine& machine) override {
    machine.clock.pass(std::chrono::milliseconds(700) * ++waits_);
    machine.keyboard.press(pc::Keyboard::ENTER);
  }

 private:
  int waits_ = 0;
};

// A run's whole history.
template <typename Shown>
struct Recorded {
  explicit Recorded(const ProgramDescription& program) : history(pc::timed_phase_names(program)) {
    machine.clock.start_at(START);
    machine.attach(history);
    BarWatcher* watchers[] = {&history};
    run_on(machine, program, watchers);
  }
  Shown screen;
  pc::Machine machine{screen};
  pc::History history;
};

TEST(PhaseProgress, RisesFromNoneToAllThroughEachPhase) {
  for (const ProgramDescription* program : ALL_PROGRAMS) {
    SCOPED_TRACE(program->name);
    const pc::PhaseProgress progress =
        pc::PhaseProgress(pc::measure_run(*program, START, pc::ClockSource::Emulated).pause_cycles);
    const Recorded<Dawdler> run(*program);
    const auto pauses = run.history.pauses();
    ASSERT_GE(pauses.size(), 3u);
    // Each phase's work, as a run answered at once did it.
    const Recorded<QuietScreen> quick(*program);
    std::vector<std::uint64_t> work;
    for (std::uint64_t from = 0; const pc::History::Pause& pause : quick.history.pauses()) {
      work.push_back(pause.began - from);
      from = pause.ended;
    }
    ASSERT_EQ(work.size(), pauses.size());
    std::uint64_t began = 0;
    for (std::size_t p = 0; p < pauses.size(); ++p) {
      SCOPED_TRACE("phase " + std::to_string(p));
      const auto start = progress.at(run.history.marks(), began);
      EXPECT_EQ(start.pauses, static_cast<int>(p));
      EXPECT_FALSE(start.waiting);
      EXPECT_EQ(start.percent, 0);
      // Through the phase's points it never falls, and at its pause it is all done.
      int last = 0;
      for (std::size_t point = 0; point < run.history.size(); ++point) {
        const std::uint64_t cycle = run.history.cycles_at(point);
        if (cycle <= began || cycle >= pauses[p].began) continue;
        const auto at = progress.at(run.history.marks(), cycle);
        ASSERT_EQ(at.pauses, static_cast<int>(p));
        ASSERT_TRUE(at.percent.has_value());
        EXPECT_GE(*at.percent, last);
        EXPECT_LE(*at.percent, 100);
        // What is left is the phase's work in the run answered at once, less what is done.
        EXPECT_EQ(at.left, work[p] - (cycle - began));
        last = *at.percent;
      }
      for (const std::uint64_t waiting : {pauses[p].began, (pauses[p].began + pauses[p].ended) / 2}) {
        const auto at = progress.at(run.history.marks(), waiting);
        EXPECT_EQ(at.pauses, static_cast<int>(p));
        EXPECT_TRUE(at.waiting);
        EXPECT_EQ(at.percent, 100);
      }
      began = pauses[p].ended;
    }
    // After the last pause no phase is under way.
    const auto after = progress.at(run.history.marks(), run.machine.clock.cycles());
    EXPECT_EQ(after.pauses, static_cast<int>(pauses.size()));
    EXPECT_FALSE(after.percent.has_value());
  }
}

TEST(PhaseProgress, TheSameAtEachRedrawHoweverLongThePausesWaited) {
  for (const ProgramDescription* program : {&SELSORT, &HEAPSORT, &QUIKSORT}) {
    SCOPED_TRACE(program->name);
    const pc::PhaseProgress progress =
        pc::PhaseProgress(pc::measure_run(*program, START, pc::ClockSource::Emulated).pause_cycles);
    const Recorded<QuietScreen> quick(*program);
    const Recorded<Dawdler> slow(*program);
    ASSERT_EQ(quick.history.size(), slow.history.size());
    int rising = 0;
    for (std::size_t point = 0; point < quick.history.size(); ++point) {
      const auto at_once = progress.at(quick.history.marks(), quick.history.cycles_at(point));
      const auto waited = progress.at(slow.history.marks(), slow.history.cycles_at(point));
      ASSERT_EQ(at_once.pauses, waited.pauses) << point;
      ASSERT_EQ(at_once.percent, waited.percent) << point;
      if (at_once.percent && *at_once.percent > 0 && *at_once.percent < 100) ++rising;
    }
    // Most points are part way through their phase.
    EXPECT_GT(rising, static_cast<int>(quick.history.size() / 2));
  }
}

// Without a measured run it still tells where the run stands, with no percentage.
TEST(PhaseProgress, UnmeasuredTellsThePausesAlone) {
  const Recorded<Dawdler> run(HEAPSRT2);
  const pc::PhaseProgress unmeasured;
  const auto pauses = run.history.pauses();
  for (std::size_t p = 0; p < pauses.size(); ++p) {
    SCOPED_TRACE(p);
    const auto waiting = unmeasured.at(run.history.marks(), pauses[p].began + 1);
    EXPECT_EQ(waiting.pauses, static_cast<int>(p));
    EXPECT_TRUE(waiting.waiting);
    EXPECT_FALSE(waiting.percent.has_value());
    EXPECT_EQ(unmeasured.at(run.history.marks(), pauses[p].ended + 1).pauses, static_cast<int>(p + 1));
  }
}

}  // namespace
}  // namespace sorttest::testing
