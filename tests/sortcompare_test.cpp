// sortcompare: one row per program, the same figures as each program's own --stats, and the
// pictures it is asked for.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "program/catalogue.h"
#include "support/fixtures.h"

namespace sorttest::testing {
namespace {

int run_tool(const std::string& arguments, std::string& output) {
  return run_command(std::string(SORTTEST_TOOL_DIR "/sortcompare ") + arguments, output);
}

TEST(SortCompare, OneRowPerProgramWithItsOwnStats) {
  const std::string chart = temp_path("chart.png");
  const std::string sheet = temp_path("sheet.png");
  std::string out;
  ASSERT_EQ(run_tool("--chart " + chart + " --sheet " + sheet, out), 0);
  const auto rows = parse_table(out);
  ASSERT_EQ(rows.size(), std::size(ALL_PROGRAMS));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ProgramDescription& program = *ALL_PROGRAMS[i];
    SCOPED_TRACE(std::string(program.name));
    EXPECT_EQ(rows[i].at("program"), program.name);
    EXPECT_EQ(rows[i].at("algorithm"), program.algorithm);
    // The program run on its own counts the same in its timed phases, added up.
    const std::string table_path = temp_path("own.stats.txt");
    std::string ignored;
    ASSERT_EQ(run_program(program.name, "--stats 2>" + table_path, ignored), 0);
    const std::string own = read_file(table_path);
    std::uint64_t phases_total[5] = {};
    double emulated = 0;
    const char* counted[] = {"comparisons", "exchanges", "moves", "redraws", "pixel writes"};
    for (const Figures& phase : parse_table(own.substr(own.find('\n') + 1))) {
      for (std::size_t c = 0; c < std::size(counted); ++c) phases_total[c] += std::stoull(phase.at(counted[c]));
      emulated += std::stod(phase.at("emulated s"));
    }
    for (std::size_t c = 0; c < std::size(counted); ++c)
      EXPECT_EQ(rows[i].at(counted[c]), std::to_string(phases_total[c])) << counted[c];
    EXPECT_NEAR(std::stod(rows[i].at("emulated s")), emulated, 0.006);
    std::remove(table_path.c_str());
  }
  EXPECT_EQ(rows[0].at("exchanges"), "634");  // selsort's, from the fixed data
  for (const std::string& picture : {chart, sheet}) {
    EXPECT_TRUE(read_file(picture).starts_with("\x89PNG\r\n\x1a\n")) << picture;
    std::remove(picture.c_str());
  }
}

TEST(SortCompare, UnwritablePictureStopsBeforeAnyRun) {
  const std::string missing = temp_path("no_such_folder") + "/chart.png";
  std::string out;
  EXPECT_EQ(run_tool("--chart " + missing + " 2>/dev/null", out), 2);
  EXPECT_EQ(out, "");
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(SortCompare, TheProgramsOptionConventions) {
  const std::string chart = temp_path("conventions.png");
  struct Case {
    std::string arguments;
    int code;
    std::string starts;  // of standard output, with standard error after it
  };
  const Case cases[] = {
      {"--chart=" + chart, 0, "program   algorithm"},
      {"--sheet " + chart + " -V", 0, "sortcompare (sorttest) 1.0.0\n"},
      {"-h", 0, "Usage: sortcompare [OPTION]...\n"},
      {"--version", 0, "sortcompare (sorttest) 1.0.0\n"},
      {"--chart", 2, "sortcompare: --chart: needs a value (FILE)\n"},
      {"--chart=", 2, "sortcompare: --chart: needs a file name\n"},
      {"chart.png", 2, "sortcompare: 'chart.png': unexpected argument (it takes options only)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    std::string out;
    EXPECT_EQ(run_tool(c.arguments + " 2>&1", out), c.code);
    EXPECT_TRUE(out.starts_with(c.starts)) << out;
  }
  EXPECT_TRUE(read_file(chart).starts_with("\x89PNG\r\n\x1a\n"));
  std::remove(chart.c_str());
  // A picture to standard output follows the table there.
  std::string out;
  ASSERT_EQ(run_tool("--chart -", out), 0);
  EXPECT_NE(out.find("\x89PNG\r\n\x1a\n"), std::string::npos);
}

}  // namespace
}  // namespace sorttest::testing
