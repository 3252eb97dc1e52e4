// The window's timeline: the run so far laid along a line of pixels, where the line stands in
// the window, and the moments its phases' marks stand for.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/run/history.h"
#include "host/run/phase_progress.h"
#include "host/run/run_marks.h"
#include "host/run/seeker.h"
#include "host/run/timeline.h"
#include "host/screens/window_layout.h"
#include "support/host/fixtures.h"
#include "support/host/moments.h"

namespace sorttest::testing {
namespace {

TEST(Timeline, EachColumnStandsForTheFirstMomentItShowsAndTheEndsForTheRunsEnds) {
  struct Case {
    std::uint64_t end;
    int width;
  };
  // Runs longer and shorter than the line has columns, and one a column a cycle.
  const Case cases[] = {{415 * pc::Clock::HZ, 1280}, {12'345'678, 640}, {100, 1000}, {999, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.end) + " cycles on " + std::to_string(c.width));
    const pc::Timeline line{0, c.end, {}, {}};
    EXPECT_EQ(line.column_of(0, c.width), 0);
    EXPECT_EQ(line.column_of(c.end, c.width), c.width - 1);
    EXPECT_EQ(line.cycle_at(-5, c.width), 0u);
    EXPECT_EQ(line.cycle_at(c.width + 5, c.width), c.end);
    for (int column = 0; column < c.width; ++column) {
      const std::uint64_t cycle = line.cycle_at(column, c.width);
      // A column with a moment of its own shows it; the moment before belongs to a column before.
      if (line.column_of(cycle, c.width) != column) {
        ASSERT_LT(c.end, static_cast<std::uint64_t>(c.width)) << column;  // more columns than cycles
        continue;
      }
      ASSERT_TRUE(cycle == 0 || line.column_of(cycle - 1, c.width) < column) << column;
    }
  }
}

TEST(Timeline, AColumnNearAPhasesStartOrEndStandsForItExactly) {
  const std::uint64_t end = 400 * pc::Clock::HZ;
  const int width = 1280;
  const pc::Timeline line{0, end, {{"drawing", 123'457, 280'000'001}, {"sort", 300'000'003, end}}, {}};
  struct Case {
    int column;
    std::optional<std::uint64_t> mark;  // the moment it stands for, or none: its own first one
  };
  const int sort = line.column_of(300'000'003, width);
  const Case cases[] = {
      {sort, 300'000'003},
      {sort - pc::Timeline::SNAP, 300'000'003},
      {sort + pc::Timeline::SNAP, 300'000'003},
      {sort + pc::Timeline::SNAP + 1, std::nullopt},
      {line.column_of(280'000'001, width) - 1, 280'000'001},
      {width - 1, end},
      {width / 2, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    const std::uint64_t cycle = line.cycle_at(c.column, width);
    if (c.mark) {
      EXPECT_EQ(cycle, *c.mark);
    } else {
      EXPECT_EQ(line.column_of(cycle, width), c.column);
      EXPECT_LT(line.column_of(cycle - 1, width), c.column);
    }
  }
}

TEST(WindowLayout, TheTimelineStandsUnderThePictureWhereThereIsRoomAndElseOverItsFootOnlyWhenAsked) {
  struct Case {
    int width, height;
    bool over;
    pc::Box picture, strip;
  };
  const Case cases[] = {
      // The window as it opens, large and small: the picture whole, the timeline under it.
      {1280, 1008, false, {0, 24, 1280, 960}, {0, 984, 1280, 24}},
      {640, 504, false, {0, 12, 640, 480}, {0, 492, 640, 12}},
      // Taller: right under the picture, however much border there is.
      {800, 1000, false, {0, 200, 800, 600}, {0, 800, 800, 15}},
      // Wider, or exactly 4:3: no room, so only over the picture while moving through the run.
      {1000, 500, false, {167, 0, 666, 500}, {}},
      {1000, 500, true, {167, 0, 666, 500}, {167, 488, 666, 12}},
      {1280, 960, true, {0, 0, 1280, 960}, {0, 936, 1280, 24}},
      {200, 150, true, {0, 0, 200, 150}, {0, 142, 200, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.over ? " over" : ""));
    const pc::Box picture = pc::picture_box(c.width, c.height);
    EXPECT_EQ(picture, c.picture);
    EXPECT_EQ(pc::timeline_strip(picture, c.height, c.over), c.strip);
  }
}

// A whole run's history, with a seeker on it.
struct Seeking : RecordedRun {
  explicit Seeking(const ProgramDescription& program)
      : RecordedRun(program, program.build != nullptr ? std::vector<const char*>{"build", "sort"}
                                                      : std::vector<const char*>{"sort"}) {}
  pc::Seeker seeker{history};
};

TEST(Timeline, APhasesMarksShowTheRedrawsItStartsAfterAndEndsWith) {
  for (const ProgramDescription* program : {&SELSORT, &HEAPSORT, &QUIKSORT}) {
    SCOPED_TRACE(program->name);
    Seeking run(*program);
    const pc::Timeline line = run.seeker.timeline(run.machine);
    EXPECT_EQ(line.end, run.machine.clock.cycles());
    EXPECT_EQ(line.shown, line.end);  // the live run, where it ended
    // The generation and the drawing, then the timed phases with the redraws --stats gives them.
    struct Expected {
      std::string name;
      std::uint64_t first, last;  // the redraws shown at the phase's start and end
    };
    std::vector<Expected> expected{{"generation", 0, 0}, {"drawing", 0, 638}};
    for (const pc::PhaseStats& phase : phases_of(*program))
      expected.push_back({std::string(phase.name), phase.first_redraw - 1, phase.last_redraw});
    ASSERT_EQ(line.phases.size(), expected.size());
    // The waits for a key, in order: after the generation, then one before each timed phase
    // begins, and the last after the last phase.
    ASSERT_EQ(line.waits.size(), expected.size());
    // The first waits split the generation from the drawing, and the drawing from what follows.
    EXPECT_EQ(line.phases[0].to, line.waits[0].from);
    EXPECT_EQ(line.phases[1].from, line.waits[0].to);
    EXPECT_EQ(line.phases[1].to, line.waits[1].from);
    for (std::size_t p = 2; p < expected.size(); ++p) EXPECT_LE(line.waits[p - 1].to, line.phases[p].from);
    EXPECT_LE(line.phases.back().to, line.waits.back().from);
    for (std::size_t w = 1; w < line.waits.size(); ++w) EXPECT_LE(line.waits[w - 1].to, line.waits[w].from);
    std::uint64_t before = 0;
    for (std::size_t p = 0; p < expected.size(); ++p) {
      const pc::Timeline::Stretch& phase = line.phases[p];
      SCOPED_TRACE(expected[p].name);
      EXPECT_EQ(phase.name, expected[p].name);
      EXPECT_LE(before, phase.from);
      EXPECT_LE(phase.from, phase.to);
      before = phase.to;
      // A mark shows the picture of the phase's own start or end, through the seeker as a
      // click takes it: the first moment at or after it.
      for (const auto& [cycle, redraws] : {std::pair{phase.from, expected[p].first}, {phase.to, expected[p].last}}) {
        run.seeker.go_to(cycle, run.machine);
        const pc::Machine& shown = run.seeker.shown(run.machine);
        EXPECT_EQ(shown.clock.tally(pc::Tally::Redraws), redraws);
        EXPECT_GE(run.seeker.timeline(run.machine).shown, cycle);
      }
    }
  }
}

// A run that keeps no history, only its marks, lays out the same line as one that keeps it:
// the page's runs at once show their timeline from their marks alone.
TEST(Timeline, TheMarksAloneLayTheRunAlongTheLineAsItsHistoryDoes) {
  for (const ProgramDescription* program : ALL_PROGRAMS) {
    SCOPED_TRACE(program->name);
    Seeking run(*program);
    pc::EnterScreen screen;
    pc::Machine machine(screen);
    pc::RunMarks marks(pc::timed_phase_names(*program));
    machine.attach(marks);
    run_on(machine, *program);
    const std::uint64_t end = machine.clock.cycles();
    EXPECT_EQ(marks.timeline(end, end), run.seeker.timeline(run.machine));
    EXPECT_EQ(marks.points(), run.history.size());
  }
}

}  // namespace
}  // namespace sorttest::testing
