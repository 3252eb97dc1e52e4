// The race: every program on a PC of its own, in lockstep, must come out exactly as each does
// alone with the same start time: its printed times, its last screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace sorttest
