// What every watched show has in common: the race's clock at its end, the highlight of a
// picture standing still, and the position a paused status keeps on a small terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/moment.h"
#include "host/race_watch.h"
#include "host/screens/terminal_picture.h"
#include "program/catalogue.h"
#include "program/text_table.h"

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

}  // namespace
}  // namespace pc
