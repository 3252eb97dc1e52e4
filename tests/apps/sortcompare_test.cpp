// sortcompare: one row per program, the same figures as each program's own --stats, and the
// pictures it is asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "comparison.h"
#include "pictures.h"
#include "program/catalogue.h"
#include "support/host/fixtures.h"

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

// The emulated seconds of a program's timed phases on an input, added up, from its own --stats.
double own_seconds(std::string_view program, const std::string& input) {
  const std::string table_path = temp_path("own.stats.txt");
  std::string ignored;
  EXPECT_EQ(run_program(program, "--input=" + input + " --stats 2>" + table_path, ignored), 0);
  const std::string own = read_file(table_path);
  double emulated = 0;
  for (const Figures& phase : parse_table(own.substr(own.find('\n') + 1)))
    emulated += std::stod(phase.at("emulated s"));
  return emulated;
}

TEST(SortCompare, TheMatrixHoldsEachProgramsOwnTimeOnEachInput) {
  const std::string chart = temp_path("matrix.png");
  std::string out;
  ASSERT_EQ(run_tool("--inputs --chart " + chart, out), 0);
  ASSERT_TRUE(out.starts_with("Emulated seconds on the original PC, a heap program's build and sort added\n")) << out;
  const auto rows = parse_table(out.substr(out.find('\n') + 1));
  ASSERT_EQ(rows.size(), std::size(ALL_PROGRAMS));
  const char* inputs[] = {"original",     "sorted", "reversed", "nearly-sorted", "organ-pipe",
                          "few-distinct", "seed:1", "seed:2",   "seed:3"};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ProgramDescription& program = *ALL_PROGRAMS[i];
    SCOPED_TRACE(std::string(program.name));
    EXPECT_EQ(rows[i].at("program"), program.name);
    EXPECT_EQ(rows[i].size(), 1 + std::size(inputs));
    for (const char* input : {"sorted", "reversed", "seed:2"})
      EXPECT_NEAR(std::stod(rows[i].at(input)), own_seconds(program.name, input), 0.006) << input;
  }
  // The same cells as CSV and as JSON.
  ASSERT_EQ(run_tool("--inputs --csv", out), 0);
  std::string expected_csv = "program";
  for (const char* input : inputs) expected_csv += std::string(",") + input;
  EXPECT_TRUE(out.starts_with(expected_csv + "\n")) << out;
  EXPECT_NE(out.find("\ninssort," + rows[6].at("original") + "," + rows[6].at("sorted") + ","), std::string::npos)
      << out;
  ASSERT_EQ(run_tool("--inputs --json", out), 0);
  const auto json = parse_json(out);
  ASSERT_FALSE(json.is_discarded()) << out;
  const auto& programs = json.at("programs");
  ASSERT_EQ(programs.size(), rows.size());
  EXPECT_EQ(programs[6].value("program", ""), "inssort");
  ASSERT_TRUE(programs[6].at("reversed").is_number());
  EXPECT_EQ(programs[6].at("reversed").get<double>(), std::stod(rows[6].at("reversed")));
  // One group per input, ten bars each with the scale's decades under them, under one another.
  const Picture picture = read_png(chart);
  EXPECT_EQ(picture.lit.size(), 12u + std::size(inputs) * (20 + 10 * 16 + 14 + 12));
}

// The lengths of the chart's bars from top to bottom, read off the canvas: a bar is a run of
// rows holding the bars' grey.
std::vector<int> bar_lengths(const pc::Canvas& canvas) {
  constexpr std::uint8_t BAR_GREY = 80;
  std::vector<int> lengths;
  int previous = 0;
  for (int y = 0; y < canvas.height(); ++y) {
    int length = 0;
    for (int x = 0; x < canvas.width(); ++x) length += canvas.at(x, y) == BAR_GREY ? 1 : 0;
    if (length > 0 && previous == 0) lengths.push_back(length);
    previous = length;
  }
  return lengths;
}

TEST(SortCompare, TheGroupedChartDrawsEveryGroupToOneLogarithmicScale) {
  const sortcompare::ChartGroup groups[] = {{"short", "%.2f s", "%g s", {{"a", 1}, {"b", 10}}},
                                            {"long", "%.2f s", "%g s", {{"a", 10}, {"b", 1000}}}};
  const std::vector<int> lengths = bar_lengths(sortcompare::grouped_chart(groups));
  ASSERT_EQ(lengths.size(), 4u);
  EXPECT_EQ(lengths[1], lengths[2]) << "the same value draws the same bar in either group";
  // The decades 1 to 1000 across the bars' width: 10 a third of it, 1000 all of it.
  EXPECT_EQ(lengths[3], 640);
  EXPECT_NEAR(lengths[1], 640 / 3, 1);
  EXPECT_EQ(lengths[0], 1) << "the axis's lowest decade draws the shortest bar there is";
}

TEST(SortCompare, AnotherInputIsNamedOverTheTable) {
  std::string out;
  ASSERT_EQ(run_tool("--input=organ-pipe", out), 0);
  ASSERT_TRUE(out.starts_with("On organ-pipe:\n")) << out;
  const auto rows = parse_table(out.substr(out.find('\n') + 1));
  ASSERT_EQ(rows.size(), std::size(ALL_PROGRAMS));
  EXPECT_NEAR(std::stod(rows[1].at("emulated s")), own_seconds(ALL_PROGRAMS[1]->name, "organ-pipe"), 0.006);
}

// So do the JSON, as a program's --stats JSON names it, and the CSV, in a first column; the
// original's name none.
TEST(SortCompare, AnotherInputIsNamedInTheJsonAndTheCsv) {
  std::string csv, json, original_csv, original_json;
  ASSERT_EQ(run_tool("--input=seed:7 --csv", csv), 0);
  ASSERT_EQ(run_tool("--input=seed:7 --json", json), 0);
  ASSERT_EQ(run_tool("--csv", original_csv), 0);
  ASSERT_EQ(run_tool("--json", original_json), 0);
  std::istringstream in(csv);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_TRUE(line.starts_with("input,program,algorithm,")) << line;
  std::size_t programs = 0;
  for (; std::getline(in, line); ++programs) EXPECT_TRUE(line.starts_with("seed:7,")) << line;
  EXPECT_EQ(programs, std::size(ALL_PROGRAMS));
  const auto parsed = parse_json(json);
  EXPECT_EQ(parsed["input"], "seed:7");
  EXPECT_EQ(parsed["programs"].size(), std::size(ALL_PROGRAMS));
  EXPECT_TRUE(original_csv.starts_with("program,")) << original_csv;
  EXPECT_EQ(original_json.find("\"input\""), std::string::npos) << original_json;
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
      {"--input=sideways", 2, "sortcompare: --input: 'sideways' is not an input ("},
      {"--inputs --input=sorted", 2, "sortcompare: --inputs: not with --input\n"},
      {"--inputs --sheet=" + chart, 2, "sortcompare: --inputs: not with --sheet\n"},
      {"--json --csv", 2, "sortcompare: --json: not with --csv\n"},
      // Standard output has the table: a picture there would be neither.
      {"--chart -", 2, "sortcompare: --chart: standard output has the table, so the PNG needs a file of its own\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    std::string out;
    EXPECT_EQ(run_tool(c.arguments + " 2>&1", out), c.code);
    EXPECT_TRUE(out.starts_with(c.starts)) << out;
  }
  EXPECT_TRUE(read_file(chart).starts_with("\x89PNG\r\n\x1a\n"));
  std::remove(chart.c_str());
}

// The table's cells as --csv and --json give them, beside the aligned table's.
TEST(SortCompare, CsvAndJsonCarryTheTablesCells) {
  std::string table, csv, json;
  ASSERT_EQ(run_tool("", table), 0);
  ASSERT_EQ(run_tool("--csv", csv), 0);
  ASSERT_EQ(run_tool("--json", json), 0);
  const std::vector<Figures> rows = parse_table(table);
  // The CSV's cells, a quoted cell's commas its own.
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(csv);
  for (std::string line; std::getline(in, line);) {
    lines.emplace_back(1);
    bool quoted = false;
    for (char c : line) {
      if (c == '"') quoted = !quoted;
      else if (c == ',' && !quoted) lines.back().emplace_back();
      else lines.back().back() += c;
    }
  }
  const auto parsed = parse_json(json);
  ASSERT_FALSE(parsed.is_discarded()) << json;
  const auto& programs = parsed.at("programs");
  ASSERT_EQ(lines.size(), rows.size() + 1);
  ASSERT_EQ(programs.size(), rows.size());
  const std::vector<std::string>& heading = lines.front();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(rows[r].at("program"));
    ASSERT_EQ(lines[r + 1].size(), heading.size());
    for (std::size_t c = 0; c < heading.size(); ++c) {
      if (heading[c] == "host ms") continue;  // the host's own time, another run's
      std::string key = heading[c];
      std::replace(key.begin(), key.end(), ' ', '_');
      EXPECT_EQ(lines[r + 1][c], rows[r].at(heading[c])) << heading[c];
      // The names as text, the figures as numbers of the same value.
      const auto& value = programs[r].at(key);
      if (value.is_string()) EXPECT_EQ(value.get<std::string>(), rows[r].at(heading[c])) << key;
      else EXPECT_EQ(value.get<double>(), std::stod(rows[r].at(heading[c]))) << key;
    }
  }
}

// The length of the run of columns, from the left or from the right, that `holds`.
std::size_t run_of_columns(bool from_right, const std::function<bool(int x)>& holds) {
  std::size_t length = 0;
  for (int i = 0; i < pc::VideoMemory::WIDTH; ++i, ++length)
    if (!holds(from_right ? pc::VideoMemory::WIDTH - 1 - i : i)) break;
  return length;
}

// The bar height of a column: its lit pixels below the text rows.
int bar_height(const pc::VideoMemory::Bytes& picture, int x) {
  int height = 0;
  for (int y = 40; y < pc::VideoMemory::HEIGHT; ++y) height += pc::lit_in(picture, x, y) ? 1 : 0;
  return height;
}

// Each program's moments: five a timed phase at the shares named, each a different picture;
// and the fingerprints people look for: selection's finished right edge and insertion's sorted
// left part grow from moment to moment.
TEST(SortCompare, FiveMomentsOfEachTimedPhase) {
  const std::vector<sortcompare::Result> results = sortcompare::run_all();
  for (const sortcompare::Result& result : results) {
    SCOPED_TRACE(result.program->name);
    const sortcompare::MomentRow row = sortcompare::moments_of(result);
    ASSERT_EQ(row.moments.size(), 5 * result.phases.size());
    for (std::size_t i = 0; i < row.moments.size(); ++i) {
      EXPECT_EQ(row.moments[i].phase, result.phases[i / 5].name);
      EXPECT_EQ(row.moments[i].percent, sortcompare::MOMENT_PERCENTS[i % 5]);
      if (i > 0) {
        EXPECT_NE(row.moments[i].picture, row.moments[i - 1].picture) << i;
      }
    }
    std::vector<std::size_t> grown;
    const pc::VideoMemory::Bytes& last = row.moments.back().picture;
    for (const sortcompare::Moment& moment : row.moments) {
      if (result.program == &SELSORT)
        grown.push_back(
            run_of_columns(true, [&](int x) { return bar_height(moment.picture, x) == bar_height(last, x); }));
      if (result.program == &INSSORT)
        grown.push_back(run_of_columns(
            false, [&](int x) { return x < 2 || bar_height(moment.picture, x) >= bar_height(moment.picture, x - 1); }));
    }
    for (std::size_t i = 1; i < grown.size(); ++i) EXPECT_GT(grown[i], grown[i - 1]) << i;
  }
}

}  // namespace
}  // namespace sorttest::testing
