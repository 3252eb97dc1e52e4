#include "comparison.h"

#include <cstdio>
#include <string>

#include "host/options.h"
#include "host/outputs/output_file.h"
#include "host/outputs/png.h"
#include "host/run/command_line.h"
#include "host/run/headless.h"
#include "host/run/interrupts.h"
#include "host/run/race.h"
#include "host/session.h"
#include "input_matrix.h"
#include "machine/machine.h"
#include "pictures.h"
#include "program/catalogue.h"
#include "program/json_text.h"
#include "program/stats.h"
#include "program/text_table.h"

namespace sortcompare {
namespace {

// What the comparison's command line asks for.
struct Asked {
  std::string chart_path, sheet_path;
  sorttest::Input input;
  bool inputs = false, json = false, csv = false, help = false, version = false;
};

constexpr pc::Option<Asked> OPTIONS[] = {
    {{"chart", pc::ValueKind::Required, "FILE",
      "draw the emulated times and the redraws as a bar chart, fastest first, on logarithmic axes (PNG)"},
     [](Asked& asked, std::string_view value, bool) { return pc::file_name(asked.chart_path, value); }},
    {{"sheet", pc::ValueKind::Required, "FILE",
      "each program's screen at 10, 30, 50, 70 and 90 per cent of each timed phase's redraws, a "
      "row a program (PNG)"},
     [](Asked& asked, std::string_view value, bool) { return pc::file_name(asked.sheet_path, value); }},
    {{"json", pc::ValueKind::None, "", "the table as JSON"},
     [](Asked& asked, std::string_view, bool) -> pc::Problem {
       asked.json = true;
       return {};
     }},
    {{"csv", pc::ValueKind::None, "", "the table as comma-separated values, a heading line first"},
     [](Asked& asked, std::string_view, bool) -> pc::Problem {
       asked.csv = true;
       return {};
     }},
    {{"input", pc::ValueKind::Required, pc::INPUT_VALUES, pc::INPUT_HELP},
     [](Asked& asked, std::string_view value, bool) { return pc::parse_input(asked.input, value); }},
    {{"inputs", pc::ValueKind::None, "",
      "instead, every program on every input (seed:N with N = 1, 2 and 3): a row per program, a "
      "column per input, each cell the emulated seconds of its timed phases added up; --chart "
      "draws them, one group per input"},
     [](Asked& asked, std::string_view, bool) -> pc::Problem {
       asked.inputs = true;
       return {};
     }},
    pc::HELP_OPTION<Asked>,
    pc::VERSION_OPTION<Asked>,
};

// Reads the command line; answers the problem, a bad option or options that cannot go together,
// as one line, or none.
pc::Problem parse(std::span<const std::string_view> args, Asked& asked) {
  if (pc::Problem problem = pc::parse_command_line<Asked>(OPTIONS, args, asked, "it takes options only"))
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
         "The table goes to standard output; the pictures need files of their own.\n\n"
         "Options:\n" +
         pc::options_text<Asked>(OPTIONS) + pc::inputs_text();
}

constexpr std::uint64_t START_MICROS = 10ULL * 3600 * 1'000'000;  // 10:00:00.00

// Keeps the screen at the moments of each timed phase: when the share of its redraws that
// MOMENT_PERCENTS gives is done, counted from the phase's opening reading of the clock.
class MomentCapture final : public pc::Probe, public sorttest::BarWatcher {
 public:
  explicit MomentCapture(std::span<const pc::PhaseStats> phases) : phases_(phases) {}
  void clock_read(const pc::Machine& machine) override {
    machine_ = &machine;
    ++readings_;
    // Readings 1 and 2 enclose the first phase, 3 and 4 the second.
    in_phase_ = readings_ % 2 == 1;
    plotted_ = 0;
    next_ = 0;
  }
  void bar_plotted(std::uint16_t, const sorttest::Record&) override {
    if (!in_phase_) return;
    const pc::PhaseStats& phase = phases_[(readings_ - 1) / 2];
    const std::uint64_t redraws = phase.count(pc::Tally::Redraws);
    ++plotted_;
    for (; next_ < std::size(MOMENT_PERCENTS); ++next_) {
      const auto percent = static_cast<std::uint64_t>(MOMENT_PERCENTS[next_]);
      if (plotted_ < std::max<std::uint64_t>(1, (redraws * percent + 99) / 100)) break;
      moments.push_back({phase.name, MOMENT_PERCENTS[next_], machine_->video.bytes()});
    }
  }
  std::vector<Moment> moments;

 private:
  const pc::Machine* machine_ = nullptr;  // the run's, known from its first reading
  std::span<const pc::PhaseStats> phases_;
  std::size_t readings_ = 0, next_ = 0;
  std::uint64_t plotted_ = 0;
  bool in_phase_ = false;
};

// Runs the program headless on the comparison's data; `watch` attaches what else is to see it.
// Answers what the program wrote to its console.
template <typename Watch>
std::string run_watched(const sorttest::ProgramDescription& program, const sorttest::Input& input, const Watch& watch,
                        std::span<sorttest::BarWatcher* const> bar_watchers = {}) {
  pc::EnterScreen screen;
  pc::Machine machine(screen);
  machine.clock.start_at(START_MICROS);
  watch(machine);
  sorttest::run_on(machine, program, bar_watchers, input);
  return screen.output;
}

Result run(const sorttest::ProgramDescription& program, const sorttest::Input& input) {
  pc::PhaseStatistics statistics;
  const std::string console = run_watched(program, input, [&](pc::Machine& machine) { machine.attach(statistics); });
  Result result{&program, input, statistics.phases(), {}, pc::printed_elapsed_times(console)};
  for (const pc::PhaseStats& phase : result.phases) {
    for (std::size_t t = 0; t < pc::TALLY_COUNT; ++t) result.total.counts[t] += phase.counts[t];
    result.total.cycles += phase.cycles;
    result.total.host += phase.host;
  }
  return result;
}

}  // namespace

MomentRow moments_of(const Result& result) {
  MomentCapture capture(result.phases);
  sorttest::BarWatcher* const watchers[] = {&capture};
  run_watched(
      *result.program, result.input, [&](pc::Machine& machine) { machine.attach(capture); }, watchers);
  return {std::string(result.program->name), std::move(capture.moments)};
}

namespace {

std::vector<std::vector<std::string>> table_rows(const std::vector<Result>& results) {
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
  return rows;
}

// The table's two columns of names are text, the others figures.
constexpr std::size_t NAME_COLUMNS = 2;

std::string csv(const std::vector<std::vector<std::string>>& rows) {
  std::string text;
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      // A cell with a comma or a quote is quoted, its quotes doubled.
      const bool quote = row[c].find_first_of(",\"") != std::string::npos;
      std::string cell;
      for (char ch : row[c]) cell.append(ch == '"' ? 2 : 1, ch);
      text += (c == 0 ? "" : ",") + (quote ? "\"" + cell + "\"" : cell);
    }
    text += "\n";
  }
  return text;
}

// An object per row after the headings, keyed by them; the first `name_columns` cells text, the
// others figures. The input, when named, is the object's first member, as a program's --stats
// JSON has it.
std::string json(const std::vector<std::vector<std::string>>& rows, std::size_t name_columns,
                 const std::string& input) {
  pc::Json document = pc::Json::object();
  if (!input.empty()) document["input"] = input;
  document["programs"] = pc::Json::array();
  for (std::size_t r = 1; r < rows.size(); ++r) {
    pc::Json row = pc::Json::object();
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      std::string key = rows[0][c];
      std::replace(key.begin(), key.end(), ' ', '_');
      const std::string& value = rows[r][c];
      row[key] = c < name_columns ? pc::Json(value) : pc::Json::parse(value);
    }
    document["programs"].push_back(std::move(row));
  }
  return pc::json_text(document);
}

// Saves a canvas into an open output file and commits it; answers the problem, or none.
pc::Problem save(pc::OutputFile& file, const sortcompare::Canvas& canvas) {
  if (pc::Problem problem = pc::write_grey_png(file.stream(), canvas.width(), canvas.height(), canvas.pixels())) {
    file.abandon();
    return file.explain(problem);
  }
  return file.commit();
}

}  // namespace

std::string Result::printed_seconds(std::string_view name) const {
  for (std::size_t p = 0; p < phases.size() && p < printed.size(); ++p) {
    if (phases[p].name != name) continue;
    // The program subtracts its two readings of the clock in hundredths; the seconds are those.
    const std::uint64_t hundredths = pc::parse_time_of_day(printed[p]).value_or(0) / 10'000;
    const std::string fraction = std::to_string(100 + hundredths % 100).substr(1);
    return std::to_string(hundredths / 100) + "." + fraction;
  }
  return {};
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
  if (pc::Problem problem = parse(args, asked)) {
    std::fprintf(stderr, "%.*s: %s\n", shown, name.data(), problem.line().c_str());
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
  const pc::Output outputs[] = {{"--chart", chart_path, chart_file, "PNG"}, {"--sheet", sheet_path, sheet_file, "PNG"}};
  if (pc::Problem problem = pc::open_outputs(outputs, "the table")) {
    std::fprintf(stderr, "%.*s: %s\n", shown, name.data(), problem.line().c_str());
    return 2;
  }

  std::vector<Result> results;
  std::vector<std::vector<std::string>> cells;
  std::vector<ChartGroup> groups;
  if (asked.inputs) {
    const Matrix matrix = run_matrix();
    cells = matrix_rows(matrix);
    groups = matrix_chart(matrix);
  } else {
    results = run_all(asked.input);
    cells = table_rows(results);
  }
  // The matrix has one column of names, the table two; each form names any input but the
  // original: the text over the table, the JSON as a member, the CSV in a first column.
  const std::size_t name_columns = asked.inputs ? 1 : NAME_COLUMNS;
  const std::string input = asked.input == sorttest::Input{} ? "" : sorttest::input_name(asked.input);
  const std::string heading = asked.inputs
                                  ? "Emulated seconds on the original PC, a heap program's build and sort added\n"
                              : input.empty() ? ""
                                              : "On " + input + ":\n";
  if (asked.csv && !input.empty())
    for (std::size_t r = 0; r < cells.size(); ++r) cells[r].insert(cells[r].begin(), r == 0 ? "input" : input);
  std::fputs((asked.json  ? json(cells, name_columns, input)
              : asked.csv ? csv(cells)
                          : heading + pc::aligned_table(cells, name_columns))
                 .c_str(),
             stdout);

  int code = pc::with_standard_output(name, 0);
  if (chart_file.is_open()) {
    std::vector<sortcompare::ChartRow> rows;
    for (const Result& r : results)
      rows.push_back({std::string(r.program->name), r.total.emulated_seconds(), r.total.count(pc::Tally::Redraws)});
    if (pc::Problem problem = save(chart_file, asked.inputs ? grouped_chart(groups) : sortcompare::bar_chart(rows))) {
      std::fprintf(stderr, "%.*s: --chart: %s\n", shown, name.data(), problem.line().c_str());
      code = 1;
    }
  }
  if (sheet_file.is_open()) {
    std::vector<MomentRow> moments;
    for (const Result& r : results) moments.push_back(moments_of(r));
    if (pc::Problem problem = save(sheet_file, moment_sheet(moments))) {
      std::fprintf(stderr, "%.*s: --sheet: %s\n", shown, name.data(), problem.line().c_str());
      code = 1;
    }
  }
  return code;
}

}  // namespace sortcompare
