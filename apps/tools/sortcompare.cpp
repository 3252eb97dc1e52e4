// sortcompare: runs every program headless, in-process, on the same fixed data, and prints one
// table of what each cost; optionally draws the comparison as a bar chart and puts the final
// screens on one contact sheet, both PNG.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "program/driver.h"
#include "machine/machine.h"
#include "host/interrupts.h"
#include "host/options.h"
#include "host/screens/headless.h"
#include "host/output_file.h"
#include "program/pause_capture.h"
#include "host/png.h"
#include "program/stats.h"
#include "program/text_table.h"
#include "pictures.h"
#include "program/catalogue.h"

namespace {

constexpr const char* USAGE =
    "Usage: sortcompare [--chart FILE.png] [--sheet FILE.png]\n"
    "Runs every sort test program headless on the same data and prints, per program, the\n"
    "counts and times of its timed phases (a heap program's build and sort together).\n\n"
    "  --chart FILE   draw the emulated times and the redraws as a bar chart (PNG)\n"
    "  --sheet FILE   put the programs' final screens side by side (PNG)\n"
    "  --help         show this help and exit\n";

struct Result {
  const sorttest::ProgramDescription* program;
  pc::PhaseStats total;  // the timed phases added up
  pc::VideoMemory::Bytes final_screen;
};

// Every run starts its clock at the same time of day, so that the final screens agree too.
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
  Result result{&program, {}, final_screen.picture};
  for (const pc::PhaseStats& phase : statistics.phases()) {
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

// Answers `code`, or 1 when standard output did not take all that was written to it.
int with_standard_output(int code) {
  if (pc::flushed(stdout)) return code;
  std::fputs("sortcompare: standard output: write error\n", stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  pc::keep_standard_streams_open();
  // Before any output file is there, so that none is without the cleanup that removes it.
  pc::install_interrupt_handlers();
  std::string chart_path, sheet_path;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      std::fputs(USAGE, stdout);
      return with_standard_output(0);
    }
    std::string* target = arg == "--chart" ? &chart_path : arg == "--sheet" ? &sheet_path : nullptr;
    // A next argument that is an option means the file name was left out.
    if (target == nullptr || i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--")) {
      std::fprintf(stderr, "sortcompare: %s: %s (see --help)\n", pc::quoted(arg).c_str(),
                   target == nullptr ? "unknown option" : "needs a file name");
      return 2;
    }
    *target = argv[++i];
  }
  // The outputs are opened before anything runs, so that a bad path costs nothing.
  pc::OutputFile chart_file, sheet_file;
  const pc::Output outputs[] = {{"--chart", chart_path, chart_file}, {"--sheet", sheet_path, sheet_file}};
  if (auto problem = pc::open_outputs(outputs); !problem.empty()) {
    std::fprintf(stderr, "sortcompare: %s\n", problem.c_str());
    return 2;
  }

  std::vector<Result> results;
  for (const sorttest::ProgramDescription* program : sorttest::ALL_PROGRAMS) results.push_back(run(*program));
  std::fputs(table(results).c_str(), stdout);

  int code = with_standard_output(0);
  if (chart_file.is_open()) {
    std::vector<sortcompare::ChartRow> rows;
    for (const Result& r : results)
      rows.push_back({std::string(r.program->name), r.total.emulated_seconds(), r.total.count(pc::Tally::Redraws)});
    if (auto problem = save(chart_file, sortcompare::bar_chart(rows)); !problem.empty()) {
      std::fprintf(stderr, "sortcompare: --chart: %s\n", problem.c_str());
      code = 1;
    }
  }
  if (sheet_file.is_open()) {
    std::vector<sortcompare::Screenshot> screens;
    for (const Result& r : results) screens.push_back({std::string(r.program->name), r.final_screen});
    if (auto problem = save(sheet_file, sortcompare::contact_sheet(screens)); !problem.empty()) {
      std::fprintf(stderr, "sortcompare: --sheet: %s\n", problem.c_str());
      code = 1;
    }
  }
  return code;
}
