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
#include "pictures.h"
#include "program/catalogue.h"

namespace sortcompare {
namespace {

// What the comparison's command line asks for.
struct Asked {
  std::string chart_path, sheet_path;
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
    pc::HELP_OPTION<Asked>,
    pc::VERSION_OPTION<Asked>,
};

std::string usage_text(std::string_view name) {
  return "Usage: " + std::string(name) +
         " [OPTION]...\n"
         "Runs every sort test program headless on the same data and prints, per program, the\n"
         "counts and times of its timed phases (a heap program's build and sort together).\n"
         "A FILE of - is standard output.\n\n"
         "Options:\n" +
         pc::options_text<Asked>(OPTIONS);
}

constexpr std::uint64_t START_MICROS = 10ULL * 3600 * 1'000'000;  // 10:00:00.00

Result run(const sorttest::ProgramDescription& program) {
  pc::EnterScreen screen;
  pc::Machine machine(screen);
  machine.clock.start_at(START_MICROS);
  pc::PhaseStatistics statistics;
  pc::PauseCapture final_screen;
  machine.attach(statistics);
  machine.attach(final_screen);
  sorttest::run_on(machine, program);
  Result result{&program, statistics.phases(), {}, final_screen.picture};
  for (const pc::PhaseStats& phase : result.phases) {
    for (std::size_t t = 0; t < pc::TALLY_COUNT; ++t) result.total.counts[t] += phase.counts[t];
    result.total.cycles += phase.cycles;
    result.total.host += phase.host;
  }
  return result;
}

std::string table(const std::vector<Result>& results) {
  std::vector<std::vector<std::string>> rows{{"program", "algorithm", "comparisons", "exchanges", "moves", "redraws",
                                              "pixel writes", "emulated s", "host ms"}};
  for (const Result& r : results) {
    const pc::PhaseStats& t = r.total;
    rows.push_back({std::string(r.program->name), std::string(r.program->algorithm),
                    std::to_string(t.count(pc::Tally::Comparisons)), std::to_string(t.count(pc::Tally::Exchanges)),
                    std::to_string(t.count(pc::Tally::Moves)), std::to_string(t.count(pc::Tally::Redraws)),
                    std::to_string(t.count(pc::Tally::PixelWrites)), pc::fixed_point(t.emulated_seconds(), 2),
                    pc::fixed_point(t.host_seconds() * 1000.0, 1)});
  }
  return pc::aligned_table(rows, 2);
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

std::vector<Result> run_all() {
  std::vector<Result> results;
  for (const sorttest::ProgramDescription* program : sorttest::ALL_PROGRAMS) results.push_back(run(*program));
  return results;
}

int compare_command(std::string_view name, std::span<const std::string_view> args) {
  pc::keep_standard_streams_open();
  // Before any output file is there, so that none is without the cleanup that removes it.
  pc::install_interrupt_handlers();
  const int shown = static_cast<int>(name.size());
  Asked asked;
  if (auto problem = pc::parse_command_line<Asked>(OPTIONS, args, asked, "it takes options only");
      !problem.empty()) {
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

  const std::vector<Result> results = run_all();
  std::fputs(table(results).c_str(), stdout);

  int code = pc::with_standard_output(name, 0);
  if (chart_file.is_open()) {
    std::vector<sortcompare::ChartRow> rows;
    for (const Result& r : results)
      rows.push_back({std::string(r.program->name), r.total.emulated_seconds(), r.total.count(pc::Tally::Redraws)});
    if (auto problem = save(chart_file, sortcompare::bar_chart(rows)); !problem.empty()) {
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
