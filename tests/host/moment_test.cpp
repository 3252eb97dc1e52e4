// --screenshot-at: the picture at a moment of the run, the same as the screen of a run stopped
// there, and a moment past the end refused before anything runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "host/run/moment.h"
#include "program/catalogue.h"
#include "support/host/fixtures.h"
#include "support/host/moments.h"

namespace sorttest::testing {
namespace {

// The screen of a run stopped by a probe at `moment`.
std::vector<bool> stopped_screen(const ProgramDescription& program, const pc::Moment& moment) {
  std::vector<bool> lit;
  stop_at(program, moment, [&](const pc::Machine& machine) {
    for (int y = 0; y < pc::VideoMemory::HEIGHT; ++y)
      for (int x = 0; x < pc::VideoMemory::WIDTH; ++x) lit.push_back(machine.video.lit(x, y));
  });
  return lit;
}

TEST(ScreenshotAt, ThePictureIsTheScreenOfARunStoppedAtTheMoment) {
  for (const ProgramDescription* described : {&SELSORT, &HEAPSORT, &QUIKSORT, &INSSORT}) {
    const ProgramDescription& program = *described;
    const std::string name(program.name);
    SCOPED_TRACE(name);
    const std::vector<pc::PhaseStats> phases = phases_of(program);
    const pc::PhaseStats& sort = phases.back();
    std::vector<std::string> moments{"0",
                                     "637",
                                     "638",
                                     "639",
                                     std::to_string((sort.first_redraw + sort.last_redraw) / 2),
                                     std::to_string(sort.last_redraw),
                                     "0s",
                                     "0.25s",
                                     "4.5s",
                                     "11s"};
    if (phases.size() > 1) moments.push_back(std::to_string(phases.front().last_redraw));  // the heap, built
    for (const std::string& moment : moments) {
      SCOPED_TRACE(moment);
      const std::string shot = temp_path("at.png");
      std::string out;
      ASSERT_EQ(run_program(name, "--screenshot-at=" + moment + " --screenshot=" + shot, out), 0);
      const auto parsed = pc::parse_moment(moment);
      ASSERT_TRUE(parsed.has_value());
      EXPECT_TRUE(lit_pixels(read_png(shot)) == stopped_screen(program, *parsed));
      std::remove(shot.c_str());
    }
  }
}

// The end is that of the run on the input asked for: insertion sort's sorted records are done
// in a few seconds, where the generated ones take minutes.
TEST(ScreenshotAt, TheEndIsThatOfTheRunOnItsInput) {
  const struct Case {
    const char* input;
    const char* moment;
    int code;
  } cases[] = {{"original", "100s", 0}, {"sorted", "100s", 2}, {"original", "5000", 0}, {"sorted", "5000", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " " + c.moment);
    const std::string shot = temp_path("shot.png"), errors = temp_path("errors.txt");
    std::string out;
    EXPECT_EQ(run_program("inssort",
                          std::string("--display=none --input=") + c.input + " --screenshot-at=" + c.moment +
                              " --screenshot=" + shot + " 2>" + errors,
                          out),
              c.code);
    EXPECT_EQ(std::filesystem::exists(shot), c.code == 0);
    EXPECT_EQ(read_file(errors).find("past the end of the run") != std::string::npos, c.code == 2) << read_file(errors);
    std::filesystem::remove(shot);
  }
}

TEST(ScreenshotAt, AMomentPastTheEndIsABadOptionAndNothingRuns) {
  const std::vector<pc::PhaseStats> phases = phases_of(SELSORT);
  const std::string last = std::to_string(phases.back().last_redraw);
  const pc::RunExtent extent = pc::measure_run(SELSORT, 0, pc::ClockSource::Emulated);
  const std::string end_seconds =
      std::to_string(std::ceil(static_cast<double>(extent.last_pause_cycle) / pc::Clock::HZ * 100 + 1) / 100) + "s";
  struct Case {
    std::string moment;
    std::string message;
  };
  const Case cases[] = {
      {std::to_string(phases.back().last_redraw + 1), "the last is redraw " + last},
      {"99999999999", "the last is redraw " + last},
      {end_seconds, "it ends at "},
      {"100000s", "it ends at "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    const std::string shot = temp_path("past.png");
    std::string out;
    const std::string errors = temp_path("errors.txt");
    EXPECT_EQ(run_program("selsort", "--screenshot-at=" + c.moment + " --screenshot=" + shot + " 2>" + errors, out), 2);
    EXPECT_EQ(out, "");  // nothing ran
    const std::string said = read_file(errors);
    EXPECT_TRUE(said.starts_with("selsort: --screenshot-at: the moment is past the end of the run (" + c.message))
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    EXPECT_FALSE(std::filesystem::exists(shot));
    std::remove(errors.c_str());
  }
  // The last moments of all are still in the run.
  std::string out;
  const std::string shot = temp_path("last.png");
  EXPECT_EQ(run_program("selsort", "--screenshot-at=" + last + " --screenshot=" + shot, out), 0);
  std::remove(shot.c_str());
}

// Seconds that parse to exactly `cycle`.
std::string seconds_of(std::uint64_t cycle) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9fs", static_cast<double>(cycle) / static_cast<double>(pc::Clock::HZ));
  return text;
}

// The last wait for a key is the last moment in seconds, on every display: the key echoed and
// the mode set after it are past the end, though the clock still goes on.
TEST(ScreenshotAt, TheLastWaitIsTheLastMomentInSecondsOnAHeadlessRunToo) {
  const pc::RunExtent extent = pc::measure_run(INSSORT, 0, pc::ClockSource::Emulated);
  const std::string stats = temp_path("edge.json");
  ASSERT_EQ(pc::parse_moment(seconds_of(extent.last_pause_cycle))->value, extent.last_pause_cycle);
  for (const std::string& others : {std::string(), " --stats=" + stats}) {
    SCOPED_TRACE(others);
    const std::string shot = temp_path("edge.png"), errors = temp_path("errors.txt");
    std::string out;
    EXPECT_EQ(run_program("inssort",
                          "--display=none --time 00:00:00.00 --screenshot=" + shot +
                              " --screenshot-at=" + seconds_of(extent.last_pause_cycle) + others,
                          out),
              0);
    std::filesystem::remove(shot);
    std::filesystem::remove(stats);
    EXPECT_EQ(run_program("inssort",
                          "--display=none --time 00:00:00.00 --screenshot=" + shot +
                              " --screenshot-at=" + seconds_of(extent.last_pause_cycle + 1) + others + " 2>" + errors,
                          out),
              2);
    EXPECT_EQ(out, "");
    EXPECT_TRUE(
        read_file(errors).starts_with("inssort: --screenshot-at: the moment is past the end of the run (it ends at "))
        << read_file(errors);
    EXPECT_FALSE(std::filesystem::exists(shot));
    EXPECT_FALSE(std::filesystem::exists(stats));
    std::remove(errors.c_str());
  }
}

}  // namespace
}  // namespace sorttest::testing
