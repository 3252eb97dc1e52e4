// --stats: the cost accounting's counters cut into the timed phases, as a table and as JSON.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/options.h"
#include "program/catalogue.h"
#include "program/driver.h"
#include "program/stats.h"
#include "support/host/fixtures.h"
#include "support/program/program_facts.h"

namespace sorttest::testing {
namespace {

// Follows --stats from the command line to its two outputs, a table on standard error and JSON in
// a file. Some tests run whole programs and turn both outputs into rows with the same column
// names, to compare them with each other and with the known facts of the fixed data. Others attach
// probes to a machine inside the test process and check the rule underneath: clock readings come
// in pairs, the first opening a phase and the second closing it. The rest covers the option's
// syntax and the output path, where a pipe is written into and an unusable path ends the run
// early.
struct StatsOptionCase {
  std::vector<std::string_view> args;
  bool stats;
  const char* path;
  const char* error;  // empty when the arguments are good
};

TEST(StatsOption, ValueOnlyAfterEquals) {
  const StatsOptionCase cases[] = {
      {{"--stats"}, true, "", ""},
      {{"--stats=out.json"}, true, "out.json", ""},
      // The value is optional, so a following word is not taken as one; the error says how.
      {{"--stats", "out.json"}, true, "", "'out.json': unexpected argument (--stats takes its file as --stats=FILE)"},
      {{"--stats="}, false, "", "--stats: needs a file name after '='"},
      {{}, false, "", ""},
  };
  for (const auto& c : cases) {
    // Calling front on an empty vector is undefined, so the case without arguments gets a label of
    // its own.
    SCOPED_TRACE(c.args.empty() ? "(none)" : std::string(c.args.front()));
    const pc::ParseResult parsed = pc::parse_options(c.args);
    EXPECT_EQ(parsed.error, c.error);
    // After an error the settings are not compared, so the stats and path columns of the two
    // failing cases play no part.
    if (!parsed.error.empty()) continue;
    EXPECT_EQ(parsed.settings.stats, c.stats);
    EXPECT_EQ(parsed.settings.stats_path, c.path);
  }
}

// Reads the JSON and gives its figures as the table's columns.
std::vector<Figures> json_rows(const std::string& program, const std::string& path) {
  const auto json = parse_json(read_file(path));
  EXPECT_FALSE(json.is_discarded()) << "the JSON does not parse";
  // The ASSERT macros work only in functions returning void, so the failure is recorded above and
  // the function leaves by hand. The empty result then fails the caller's check on the number of
  // rows, which stops it before it indexes them.
  if (json.is_discarded()) return {};
  EXPECT_EQ(json.value("program", ""), program);
  std::vector<Figures> rows;
  for (const auto& phase : json.at("phases")) {
    Figures row{{"phase", phase.value("phase", "")},
                {"emulated s", phase.at("emulated_seconds").dump()},
                {"host ms", std::to_string(phase.at("host_seconds").get<double>() * 1000)}};
    // dump gives an integer the same digits as the table's cell. A null would come out as "null"
    // where the table has "-", so these rows match the table only for phases that did redraw.
    for (const auto& [column, key] : {std::pair{"comparisons", "comparisons"},
                                      {"exchanges", "exchanges"},
                                      {"moves", "moves"},
                                      {"redraws", "redraws"},
                                      {"pixel writes", "pixel_writes"},
                                      {"first redraw", "first_redraw"},
                                      {"last redraw", "last_redraw"}})
      row[column] = phase.at(key).dump();
    rows.push_back(row);
  }
  return rows;
}

// The figures of the fixed data's facts that a phase's row shows: its redraws, and its exchanges
// and moves where they are known.
Figures figures_of(const PhaseFacts& phase) {
  // The caller loops over the columns returned here, so a figure left out is simply not checked.
  Figures figures{{"redraws", std::to_string(phase.redraws)}};
  if (phase.exchanges) figures["exchanges"] = std::to_string(*phase.exchanges);
  if (phase.moves) figures["moves"] = std::to_string(*phase.moves);
  return figures;
}

TEST(Stats, TableAndJsonHoldTheFixedDataFacts) {
  for (const ProgramDescription* program : ALL_PROGRAMS) {
    const std::string name(program->name);
    SCOPED_TRACE(name);
    const std::string table_path = temp_path(name + ".stats.txt");
    const std::string json_path = temp_path(name + ".stats.json");
    std::string plain, with_table, with_json;
    // The three runs get the same starting time because the transcript prints clock times; with
    // different ones the comparisons below would fail.
    ASSERT_EQ(run_program(name, "--time 10:00:00.00", plain), 0);
    ASSERT_EQ(run_program(name, "--time 10:00:00.00 --stats 2>" + table_path, with_table), 0);
    ASSERT_EQ(run_program(name, "--time 10:00:00.00 --stats=" + json_path, with_json), 0);
    // The transcript is untouched by either form.
    EXPECT_EQ(with_table, plain);
    EXPECT_EQ(with_json, plain);

    std::string table_text = read_file(table_path);
    ASSERT_TRUE(table_text.starts_with(name + ": the timed phases\n"));
    const auto table = parse_table(table_text.substr(table_text.find('\n') + 1));
    const auto json = json_rows(name, json_path);
    const std::vector<std::string> phase_names =
        program->build != nullptr ? std::vector<std::string>{"build", "sort"} : std::vector<std::string>{"sort"};
    // All three sources must have one row per expected phase before the loop uses p as an index
    // into each of them.
    ASSERT_EQ(table.size(), phase_names.size());
    ASSERT_EQ(json.size(), phase_names.size());
    const ProgramFacts& facts = facts_of(*program);
    ASSERT_EQ(facts.phases.size(), phase_names.size());
    for (std::size_t p = 0; p < phase_names.size(); ++p) {
      EXPECT_EQ(table[p].at("phase"), phase_names[p]);
      for (const auto& [column, value] : figures_of(facts.phases[p])) EXPECT_EQ(table[p].at(column), value) << column;
      // The same figures, but for the host's time, which differs from run to run.
      for (const auto& [column, value] : table[p]) {
        // Host time can only be required to be above zero. Emulated seconds get a small tolerance,
        // because the table's figure is rounded more coarsely than the one in the JSON. The
        // remaining columns must match as text.
        if (column == "host ms") EXPECT_GT(std::stod(json[p].at(column)), 0.0);
        else if (column == "emulated s") EXPECT_NEAR(std::stod(json[p].at(column)), std::stod(value), 0.0006);
        else EXPECT_EQ(json[p].at(column), value) << column;
      }
      // Every redraw writes 200 pixels, 201 for the keys YX and YY; the phase took time.
      const auto redraws = std::stoull(table[p].at("redraws"));
      const auto pixels = std::stoull(table[p].at("pixel writes"));
      EXPECT_GE(pixels, redraws * 200);
      EXPECT_LE(pixels, redraws * 201);
      EXPECT_GT(std::stod(table[p].at("emulated s")), 0.0);
      // The phases' redraws are numbered on from the 638 of the full drawing, without a gap.
      const auto first = std::stoull(table[p].at("first redraw"));
      // Both numbers are inclusive, hence the 1: redraws 639 to 738 are 738 + 1 - 639 = 100.
      EXPECT_EQ(std::stoull(table[p].at("last redraw")) + 1 - first, redraws);
      // A second phase has to start one after the last redraw of the first, so a redraw between
      // the phases would show up here.
      EXPECT_EQ(first, p == 0 ? 639 : std::stoull(table[p - 1].at("last redraw")) + 1);
    }
    std::remove(table_path.c_str());
    std::remove(json_path.c_str());
  }
}

TEST(Stats, APhaseThatRedrewNothingHasNoFirstOrLastRedraw) {
  struct Case {
    const char* program;
    const char* input;
    std::size_t empty_phase;  // the phase without redraws; the other, if any, has them
  };
  for (const Case& c : {Case{"selsort", "sorted", 0}, Case{"dstsort", "sorted", 0}, Case{"heapsrt2", "reversed", 0}}) {
    SCOPED_TRACE(std::string(c.program) + " " + c.input);
    const std::string table_path = temp_path("empty.stats.txt");
    const std::string json_path = temp_path("empty.stats.json");
    std::string out;
    const std::string input = std::string(" --input=") + c.input;
    ASSERT_EQ(run_program(c.program, "--stats" + input + " 2>" + table_path, out), 0);
    // A second run is needed, since the option writes either the table or, given a file, the JSON.
    ASSERT_EQ(run_program(c.program, "--stats=" + json_path + input, out), 0);
    const std::string table_text = read_file(table_path);
    const auto table = parse_table(table_text.substr(table_text.find('\n') + 1));
    const auto json = parse_json(read_file(json_path));
    const auto& phases = json["phases"];
    ASSERT_EQ(phases.size(), table.size());
    for (std::size_t p = 0; p < table.size(); ++p) {
      const bool empty = p == c.empty_phase;
      // Comparing two truth values tests both directions: the empty phase must show 0, and any
      // other phase must not.
      EXPECT_EQ(table[p].at("redraws") == "0", empty) << p;
      for (const auto& [column, key] : {std::pair{"first redraw", "first_redraw"}, {"last redraw", "last_redraw"}}) {
        EXPECT_EQ(table[p].at(column) == "-", empty) << column;
        EXPECT_EQ(phases[p][key].is_null(), empty) << key;
      }
    }
    std::remove(table_path.c_str());
    std::remove(json_path.c_str());
  }
}

TEST(Stats, PhasesAreTheClockReadingsInPairs) {
  Testbed testbed;
  pc::PhaseStatistics statistics;
  testbed.machine.attach(statistics);
  pc::Clock& clock = testbed.machine.clock;
  // Calls the probe's hook directly, which stands for the program reading its clock. The four
  // calls below open and close the first phase, then open and close the second.
  const auto read = [&] { statistics.clock_read(testbed.machine); };
  read();
  clock.charge(pc::cost::KEY_COMPARE, 3);
  clock.charge(pc::cost::RECORD_COPY);
  read();
  clock.charge(pc::cost::KEY_COMPARE, 100);  // between the phases: in neither
  read();
  clock.charge(pc::cost::RECORD_EXCHANGE, 2);
  read();
  const auto phases = statistics.phases();
  ASSERT_EQ(phases.size(), 2u);
  EXPECT_EQ(phases[0].name, "build");
  EXPECT_EQ(phases[0].count(pc::Tally::Comparisons), 3u);
  EXPECT_EQ(phases[0].count(pc::Tally::Moves), 1u);
  // Three comparisons and one copy make up the whole phase; any of the 100 comparisons charged
  // after the closing reading would make the sum too large.
  EXPECT_EQ(phases[0].cycles, 3u * pc::cost::KEY_COMPARE.cycles + pc::cost::RECORD_COPY.cycles);
  EXPECT_EQ(phases[1].name, "sort");
  EXPECT_EQ(phases[1].count(pc::Tally::Comparisons), 0u);
  EXPECT_EQ(phases[1].count(pc::Tally::Exchanges), 2u);
}

// The clock's cycle count at each of the program's readings of the clock.
class ClockReadings final : public pc::Probe {
 public:
  // Readings are kept in the order they happen, so even indexes open a phase and odd ones close
  // it.
  void clock_read(const pc::Machine& machine) override { cycles.push_back(machine.clock.cycles()); }
  std::vector<std::uint64_t> cycles;
};

TEST(Stats, JsonEmulatedCyclesAreTheClocksCyclesBetweenThePhasesReadings) {
  for (const ProgramDescription* program : ALL_PROGRAMS) {
    SCOPED_TRACE(program->name);
    QuietScreen screen;
    pc::Machine machine(screen);
    ClockReadings readings;
    pc::PhaseStatistics statistics;
    machine.attach(readings);
    // Both probes watch the same machine, so the raw readings and the statistics describe one and
    // the same run.
    machine.attach(statistics);
    ASSERT_EQ(run_on(machine, *program), 0);
    const auto json = parse_json(pc::stats_json(program->name, statistics.phases()));
    ASSERT_FALSE(json.is_discarded());
    const auto& phases = json.at("phases");
    // Two readings for each phase, asserted first because the loop reads index 2 * p + 1.
    ASSERT_EQ(readings.cycles.size(), 2 * phases.size());
    for (std::size_t p = 0; p < phases.size(); ++p) {
      // Phase 0 is reading 1 minus reading 0, and phase 1 is reading 3 minus reading 2. The cycles
      // between readings 1 and 2 belong to neither.
      const std::uint64_t between = readings.cycles[2 * p + 1] - readings.cycles[2 * p];
      EXPECT_EQ(phases[p].at("emulated_cycles").get<std::uint64_t>(), between) << p;
      EXPECT_NEAR(phases[p].at("emulated_seconds").get<double>(), static_cast<double>(between) / pc::Clock::HZ, 1e-6);
    }
  }
}

TEST(Stats, JsonIntoAPipeLeavesThePipe) {
  // A device or a pipe (/dev/stdout, say) is written into, not replaced by a file. The test
  // holds the pipe's reading end open, so the program's write does not wait, and reads what
  // the pipe holds once the program has ended.
  const std::string fifo = temp_path("stats.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // O_NONBLOCK lets this open return although nobody has the pipe open for writing yet; a plain
  // open would wait for a writer that is started only afterwards.
  const int reading = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reading, 0);
  std::string out;
  EXPECT_EQ(run_program("selsort", "--stats=" + fifo, out), 0);
  std::string received;
  char buffer[4096];
  // With the program ended there is no writer left, so read returns 0 once the pipe is drained and
  // the loop stops. An error, -1, ends it too.
  for (ssize_t got; (got = ::read(reading, buffer, sizeof buffer)) > 0;)
    received.append(buffer, static_cast<std::size_t>(got));
  ::close(reading);
  EXPECT_TRUE(received.starts_with("{\n  \"program\": \"selsort\"")) << received;
  // A file renamed over the path would have left a regular file here.
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  std::remove(fifo.c_str());
}

// The joiner is part of the case because --record takes its value after a space or an equals sign,
// while --stats takes one only after the equals sign.
struct BadPathCase {
  const char* option;
  const char* joiner;  // "=" or " " between the option and its value
  const char* extension;
};

TEST(Stats, UnwritableOutputPathStopsTheRunBeforeItStarts) {
  // The folder is never created, so no file can be opened beneath it.
  const std::string missing = temp_path("no_such_folder") + "/out";
  const BadPathCase cases[] = {{"--stats", "=", ".json"}, {"--record", " ", ".gif"}, {"--record", "=", ".gif"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    const std::string trace = temp_path("untouched.trace");
    const std::string errors = temp_path("errors.txt");
    std::string out;
    const std::string option = std::string(c.option) + c.joiner + missing + c.extension;
    // The trace path is a good one and comes first on the command line. It serves as a witness: if
    // the run had started before the bad path was noticed, the trace would exist.
    EXPECT_EQ(run_program("selsort", "--trace " + trace + " " + option + " 2>" + errors, out), 2);
    EXPECT_EQ(out, "");
    const std::string error = read_file(errors);
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_TRUE(error.starts_with(std::string("selsort: ") + c.option + ": ")) << error;
    EXPECT_FALSE(std::filesystem::exists(trace)) << "the trace was written";
    std::remove(errors.c_str());
  }
}

}  // namespace
}  // namespace sorttest::testing
