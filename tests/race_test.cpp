// The race: every program on a PC of its own, in lockstep, must come out exactly as each does
// alone with the same start time: its printed times, its last screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "host/race.h"
#include "program/catalogue.h"
#include "support/fixtures.h"

namespace sorttest {
namespace {

using namespace testing;

constexpr const char* START = "--time=10:00:00.00";

// The elapsed times a program printed alone: the third of each three times it prints.
std::vector<std::string> own_elapsed_times(std::string_view name) {
  std::string out;
  EXPECT_EQ(run_program(name, std::string("--display=none ") + START, out), 0);
  const std::regex time(R"(\d?\d:\d\d:\d\d\.\d\d)");
  std::vector<std::string> times, elapsed;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), time); it != std::sregex_iterator(); ++it)
    times.push_back(it->str());
  for (std::size_t i = 2; i < times.size(); i += 3) elapsed.push_back(times[i]);
  return elapsed;
}

TEST(Race, HeadlessEveryProgramsTimesAreThoseItPrintsAlone) {
  std::string out;
  ASSERT_EQ(run_program("sorttest", std::string("race --display=none ") + START, out), 0);
  const std::vector<Figures> rows = parse_table(out);
  ASSERT_EQ(rows.size(), std::size(ALL_PROGRAMS)) << out;
  std::vector<int> ranks;
  for (const ProgramDescription* program : ALL_PROGRAMS) {
    SCOPED_TRACE(program->name);
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const Figures& r) { return r.at("program") == program->name; });
    ASSERT_NE(row, rows.end());
    const std::vector<std::string> own = own_elapsed_times(program->name);
    ASSERT_EQ(own.size(), program->build != nullptr ? 2u : 1u);
    EXPECT_EQ(row->at("build"), own.size() == 2 ? own.front() : "-");
    EXPECT_EQ(row->at("sort"), own.back());
    EXPECT_EQ(row->at("algorithm"), program->algorithm);
    ranks.push_back(std::stoi(row->at("rank")));
  }
  // Listed by rank, each rank once.
  std::sort(ranks.begin(), ranks.end());
  for (std::size_t i = 0; i < ranks.size(); ++i) EXPECT_EQ(ranks[i], static_cast<int>(i + 1));
}

TEST(Race, ScreenshotTileByTileIsEachProgramsOwnScreenshot) {
  const std::string race_path = temp_path("race.png"), stats_path = temp_path("race.json");
  std::string out;
  ASSERT_EQ(run_program("sorttest", "race --display=none " + std::string(START) + " --screenshot=" + race_path +
                                        " --stats=" + stats_path, out), 0);
  const Picture race = read_png(race_path);
  ASSERT_EQ(race.lit.size(), 1112u);
  ASSERT_EQ(race.lit.front().size(), 1288u);
  const std::string json = read_file(stats_path);
  for (std::size_t i = 0; i < std::size(ALL_PROGRAMS); ++i) {
    const std::string_view name = ALL_PROGRAMS[i]->name;
    SCOPED_TRACE(name);
    const std::string own_path = temp_path(std::string(name) + ".png");
    ASSERT_EQ(run_program(name, std::string("--display=none ") + START + " --screenshot=" + own_path, out), 0);
    const Picture own = read_png(own_path);
    const std::size_t left = (i % 2) * 648, top = 16 + (i / 2) * 224;
    std::size_t differing = 0;
    for (std::size_t y = 0; y < 200; ++y)
      for (std::size_t x = 0; x < 640; ++x) differing += race.lit[top + y][left + x] != own.lit[y][x] ? 1u : 0u;
    EXPECT_EQ(differing, 0u);
    // The JSON carries the times printed, as the table does.
    for (const std::string& elapsed : own_elapsed_times(name))
      EXPECT_NE(json.find("\"printed\": \"" + elapsed + "\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"program\": \"" + std::string(name) + "\""), std::string::npos);
  }
}

TEST(Race, RefusesWhatItCannotRunBeforeAnythingRuns) {
  const std::string left = temp_path("left.png");
  const struct Case {
    std::string arguments;
  } cases[] = {{"race nosort --display=none"},
               {"race selsort --display=none --trace=" + temp_path("t.txt")},
               {"race selsort --display=none --stats"},
               {"race selsort --display=none --speed=fast"},
               {"race selsort --display=none --screenshot=" + temp_path("missing/folder.png")},
               {"race selsort --display=none --screenshot=" + left + " --stats=" + left}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const std::string errors = temp_path("errors.txt");
    std::string out;
    EXPECT_EQ(run_program("sorttest", c.arguments + " 2>" + errors, out), 2);
    EXPECT_EQ(out, "");
    EXPECT_TRUE(read_file(errors).starts_with("sorttest race: ")) << read_file(errors);
    EXPECT_FALSE(std::filesystem::exists(left));
  }
}

TEST(Race, TheProgramsNamedRaceInTheOrderGiven) {
  const std::string path = temp_path("two.json");
  std::string out;
  ASSERT_EQ(run_program("sorttest", "race quiksort selsort --display=none --stats=" + path + " " + START, out), 0);
  const std::vector<Figures> rows = parse_table(out);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("program"), "quiksort");  // the faster first
  const std::string json = read_file(path);
  EXPECT_LT(json.find("quiksort"), json.find("selsort"));
}

// Advanced in lockstep a twenty-fifth of a second at a time, every machine still running stands
// at the moment asked for, within that frame but for a piece of work no frame can cut, and the
// race ends as it does run straight through.
TEST(Race, InLockstepEveryMachineStandsAtTheSameMomentAndTheEndIsTheSame) {
  constexpr std::uint64_t START_MICROS = 10ULL * 3600 * 1'000'000;
  constexpr std::uint64_t FRAME = pc::Clock::HZ / 25;
  const ProgramDescription* const programs[] = {&DSTSORT, &HEAPSRT5, &SELSORT};
  pc::Race lockstep(programs, START_MICROS, pc::ClockSource::Emulated);
  std::uint64_t moment = 0;
  std::size_t frames = 0, long_pieces = 0;
  for (bool running = true; running; ++frames) {
    moment += FRAME;
    std::vector<std::uint64_t> before;
    for (std::size_t lane = 0; lane < std::size(programs); ++lane)
      before.push_back(lockstep.machine(lane).clock.cycles());
    running = lockstep.advance_to(moment);
    for (std::size_t lane = 0; lane < std::size(programs); ++lane) {
      if (lockstep.ended(lane)) continue;
      SCOPED_TRACE(programs[lane]->name);
      const std::uint64_t cycles = lockstep.machine(lane).clock.cycles();
      // One ahead already waits; one behind comes to the moment, past it by less than a frame
      // unless a single piece of its work is longer.
      if (before[lane] >= moment) {
        ASSERT_EQ(cycles, before[lane]);
      } else {
        ASSERT_GE(cycles, moment);
        if (cycles >= moment + FRAME) ++long_pieces;
      }
    }
  }
  EXPECT_LE(long_pieces, 3u);  // each program's filling of the records
  EXPECT_GT(frames, 25u * 20);  // heapsrt5's twenty seconds and more, frame by frame
  pc::Race straight(programs, START_MICROS, pc::ClockSource::Emulated);
  straight.run_to_end();
  const auto a = lockstep.standings(), b = straight.standings();
  ASSERT_EQ(a.size(), std::size(programs));
  ASSERT_EQ(b.size(), std::size(programs));
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(a[i].program->name);
    EXPECT_EQ(a[i].printed, b[i].printed);
    EXPECT_EQ(a[i].rank, b[i].rank);
    EXPECT_EQ(a[i].total.counts, b[i].total.counts);
  }
  const pc::Canvas pa = lockstep.picture(true), pb = straight.picture(true);
  EXPECT_TRUE(std::equal(pa.pixels().begin(), pa.pixels().end(), pb.pixels().begin(), pb.pixels().end()));
}

}  // namespace
}  // namespace sorttest
