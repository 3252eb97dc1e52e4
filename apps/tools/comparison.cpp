#include "comparison.h"

#include <cstdio>
#include <string>

#include "machine/machine.h"
#include "host/interrupts.h"
#include "host/command_line.h"
#include "host/output_file.h"
#include "host/screens/headless.h"
#include "host/session.h"
#include "program/pause_capture.h"
#include "host/png.h"
#include "program/stats.h"
#include "program/text_table.h"
#include "host/options.h"
#include "input_matrix.h"
#include "pictures.h"
#include "program/catalogue.h"

namespace sortcompare {
namespace {

// What the comparison's command line asks for.
struct Asked {
  std::string chart_path, sheet_path;
  sorttest::Input input;
  bool inputs = false, json = false, csv = false;
  bool help = false, version = false;
};

std::string file_name(std::string& path, std::string_view value) {
  if (value.empty()) return "needs a file name";
  path = std::string(value);
  return {};
}

constexpr pc::Option<Asked> OPTIONS[] = {
    {{"chart", pc::ValueKind::Required, "FILE", "draw the emulated times and the redraws as a bar chart (PNG)"},
     [](Asked& asked, std::string_view value, bool) { return file_name(asked.chart_path, value); }},
    {{"sheet", pc::ValueKind::Required, "FILE", "put the programs' final screens side by side (PNG)"},
     [](Asked& asked, std::string_view value, bool) { return file_name(asked.sheet_path, value); }},
    {{"input", pc::ValueKind::Required, pc::INPUT_VALUES, pc::INPUT_HELP},
     [](Asked& asked, std::string_view value, bool) { return pc::parse_input(asked.input, value); }},
    {{"inputs", pc::ValueKind::None, "",
      "instead, every program on every input (seed:N with N = 1, 2 and 3): a row per program, a "
      "column per input, each cell the emulated seconds of its timed phases added up; --chart "
      "draws them, one group per input"},
     [](Asked& asked, std::string_view, bool) -> std::string {
       asked.inputs = true;
       return {};
     }},
    {{"json", pc::ValueKind::None, "", "print the table as JSON, an object per row keyed by the headings"},
     [](Asked& asked, std::string_view, bool) -> std::string {
       asked.json = true;
       return {};
     }},
    {{"csv", pc::ValueKind::None, "", "print the table as comma-separated values, the headings first"},
     [](Asked& asked, std::string_view, bool) -> std::string {
       asked.csv = true;
       return {};
     }},
    pc::HELP_OPTION<Asked>,
    pc::VERSION_OPTION<Asked>,
};

// Reads the command line; answers the problem, a bad option or options that cannot go together,
// as one line, or empty.
std::string parse(std::span<const std::string_view> args, Asked& asked) {
  if (auto problem = pc::parse_command_line<Asked>(OPTIONS, args, asked, "it takes options only"); !problem.empty())
    return problem;
  if (asked.json && asked.csv) return "--json: not with --csv";
  if (asked.inputs && asked.input != sorttest::Input{}) return "--inputs: not with --input";
  if (asked.inputs && !asked.sheet_path.empty()) return "--inputs: not with --sheet";
  return {};
}

std::string usage_text(std::string_view name) {
  return "Usage: " + std::string(name) +
         " [OPTION]...\n"
         "Runs every sort test program headless on the same data and prints, per program, the\n"
         "counts and times of its timed phases (a heap program's build and sort together).\n"
         "A FILE of - is standard output.\n\n"
         "Options:\n" +
         pc::options_text<Asked>(OPTIONS) + pc::inputs_text();
}

constexpr std::uint64_t START_MICROS = 10ULL * 3600 * 1'000'000;  // 10:00:00.00

}  // namespace

Result run(const sorttest::ProgramDescription& program, const sorttest::Input& input) {
  pc::EnterScreen screen;
  pc::Machine machine(screen);
  machine.clock.start_at(START_MICROS);
  pc::PhaseStatistics statistics;
  pc::PauseCapture final_screen;
  machine.attach(statistics);
  machine.attach(final_screen);
  sorttest::run_on(machine, program, {}, input);
  Result result{&program, statistics.phases(), {}, final_screen.picture};
  for (const pc::PhaseStats& phase : result.phases) {
    for (std::size_t t = 0; t < pc::TALLY_COUNT; ++t) result.total.counts[t] += phase.counts[t];
    result.total.cycles += phase.cycles;
    result.total.host += phase.host;
  }
  return result;
}

namespace {

Rows table_rows(const std::vector<Result>& results) {
  Rows rows{{"program", "algorithm", "comparisons", "exchanges", "moves", "redraws", "pixel writes", "emulated s",
             "host ms"}};
  for (const Result& r : results) {
    const pc::PhaseStats& t = r.total;
    rows.push_back({std::string(r.program->name), std::string(r.program->algorithm),
                    std::to_string(t.count(pc::Tally::Comparisons)), std::to_string(t.count(pc::Tally::Exchanges)),
                    std::to_string(t.count(pc::Tally::Moves)), std::to_string(t.count(pc::Tally::Redraws)),
                    std::to_string(t.count(pc::Tally::PixelWrites)), pc::fixed_point(t.emulated_seconds(), 2),
                    pc::fixed_point(t.host_seconds() * 1000.0, 1)});
  }
  return rows;
}

std::vector<ChartRow> chart_rows(const std::vector<Result>& results) {
  std::vector<ChartRow> rows;
  for (const Result& r : results)
    rows.push_back({std::string(r.program->name), r.total.emulated_seconds(), r.total.count(pc::Tally::Redraws)});
  return rows;
}

// The table as asked: aligned, under a line naming any input but the original, or for a program.
std::string table_text(const Asked& asked, const Rows& rows) {
  if (asked.json) return json_text(rows);
  if (asked.csv) return csv_text(rows);
  if (asked.inputs)
    return "Emulated seconds on the original PC, a heap program's build and sort added\n" + pc::aligned_table(rows);
  const std::string heading =
      asked.input == sorttest::Input{} ? std::string() : "On " + sorttest::input_name(asked.input) + ":\n";
  return heading + pc::aligned_table(rows, 2);
}

// Saves a canvas into an open output file and commits it; answers the problem, or empty.
std::string save(pc::OutputFile& file, const sortcompare::Canvas& canvas) {
  if (auto problem = pc::write_grey_png(file.stream(), canvas.width(), canvas.height(), canvas.pixels());
      !problem.empty()) {
    file.abandon();
    return problem;
  }
  return file.commit();
}

}  // namespace

double Result::phase_seconds(std::string_view name) const {
  for (const pc::PhaseStats& phase : phases)
    if (phase.name == name) return phase.emulated_seconds();
  return 0;
}

std::vector<Result> run_all(const sorttest::Input& input) {
  std::vector<Result> results;
  for (const sorttest::ProgramDescription* program : sorttest::ALL_PROGRAMS) results.push_back(run(*program, input));
  return results;
}

int compare_command(std::string_view name, std::span<const std::string_view> args) {
  pc::keep_standard_streams_open();
  // Before any output file is there, so that none is without the cleanup that removes it.
  pc::install_interrupt_handlers();
  const int shown = static_cast<int>(name.size());
  Asked asked;
  if (auto problem = parse(args, asked); !problem.empty()) {
    std::fprintf(stderr, "%.*s: %s\n", shown, name.data(), problem.c_str());
    return 2;
  }
  if (asked.help || asked.version) {
    std::fputs((asked.help ? usage_text(name) : pc::version_text(name)).c_str(), stdout);
    return pc::with_standard_output(name, 0);
  }
  const std::string& chart_path = asked.chart_path;
  const std::string& sheet_path = asked.sheet_path;
  // The outputs are opened before anything runs, so that a bad path costs nothing.
  pc::OutputFile chart_file, sheet_file;
  const pc::Output outputs[] = {{"--chart", chart_path, chart_file}, {"--sheet", sheet_path, sheet_file}};
  if (auto problem = pc::open_outputs(outputs); !problem.empty()) {
    std::fprintf(stderr, "%.*s: %s\n", shown, name.data(), problem.c_str());
    return 2;
  }

  std::vector<Result> results;
  Rows rows;
  std::vector<sortcompare::ChartGroup> groups;
  if (asked.inputs) {
    const Matrix matrix = run_matrix();
    rows = matrix_rows(matrix);
    groups = matrix_chart(matrix);
  } else {
    results = run_all(asked.input);
    rows = table_rows(results);
  }
  std::fputs(table_text(asked, rows).c_str(), stdout);

  int code = pc::with_standard_output(name, 0);
  if (chart_file.is_open()) {
    const Canvas chart = asked.inputs ? grouped_chart(groups) : bar_chart(chart_rows(results));
    if (auto problem = save(chart_file, chart); !problem.empty()) {
      std::fprintf(stderr, "%.*s: --chart: %s\n", shown, name.data(), problem.c_str());
      code = 1;
    }
  }
  if (sheet_file.is_open()) {
    std::vector<sortcompare::Screenshot> screens;
    for (const Result& r : results) screens.push_back({std::string(r.program->name), r.final_screen});
    if (auto problem = save(sheet_file, sortcompare::contact_sheet(screens)); !problem.empty()) {
      std::fprintf(stderr, "%.*s: --sheet: %s\n", shown, name.data(), problem.c_str());
      code = 1;
    }
  }
  return code;
}

}  // namespace sortcompare
