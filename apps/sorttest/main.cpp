// sorttest: the ten programs under one name, for someone who does not know theirs. A menu on a
// terminal, the list elsewhere, and commands to list, run, compare and explain them.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "comparison.h"
#include "host/command_line.h"
#include "host/output_file.h"
#include "host/screens/menu.h"
#include "host/screens/raw_terminal.h"
#include "host/session.h"
#include "program/catalogue.h"
#include "program/text_table.h"
#include "race.h"

namespace sorttest {
namespace {

constexpr const char* USAGE =
    "Usage: sorttest [COMMAND [ARGUMENT]...]\n"
    "The ten sort test programs of an emulated PC under one name.\n"
    "\n"
    "  sorttest                     on a terminal, a menu to pick a program and run it;\n"
    "                               elsewhere, the list of the programs\n"
    "  sorttest list [--json]       the programs: algorithm, build and sort times on the\n"
    "                               original PC, bar redraws\n"
    "  sorttest run NAME [OPTION]...\n"
    "                               run the program NAME, exactly as NAME [OPTION]...\n"
    "  sorttest compare [OPTION]... run every program headless and compare them\n"
    "                               (as sortcompare)\n"
    "  sorttest race [NAME]... [OPTION]...\n"
    "                               the programs named, or all ten, at once on the same\n"
    "                               data and emulated clock, then their standings\n"
    "  sorttest help [NAME]         this help, or the help of a program or a command\n"
    "\n"
    "Each program is a command of its own too: selsort, heapsrt2, heapsort, heapsrt4,\n"
    "heapsrt5, sngsort, inssort, shlsort, dstsort and quiksort. Every command takes its\n"
    "options as --name=VALUE or --name VALUE, and -h for --help.\n"
    "\n"
    "Options:\n";

constexpr const char* EXIT_STATUS = "\nExit status: as the program or command run; 2 for an unknown command or name.\n";

// What sorttest's own options, and those of `sorttest list`, ask for.
struct Asked {
  bool json = false, help = false, version = false;
};

constexpr pc::Option<Asked> OPTIONS[] = {pc::HELP_OPTION<Asked>, pc::VERSION_OPTION<Asked>};

constexpr pc::Option<Asked> LIST_OPTIONS[] = {
    {{"json", pc::ValueKind::None, "", "the same as JSON"},
     [](Asked& asked, std::string_view, bool) -> std::string {
       asked.json = true;
       return {};
     }},
    pc::HELP_OPTION<Asked>,
};

constexpr const char* LIST_USAGE =
    "Usage: sorttest list [OPTION]...\n"
    "The ten programs: name, algorithm, the build's and the sort's times on the original PC,\n"
    "and the bar redraws of the timed phases.\n\n"
    "Options:\n";

std::string usage_text() { return USAGE + pc::options_text<Asked>(OPTIONS) + EXIT_STATUS; }

constexpr std::string_view COMMANDS[] = {"list", "run", "compare", "race", "help"};

void complain(const std::string& line) { std::fprintf(stderr, "sorttest: %s\n", line.c_str()); }

// The number of single-letter edits between two words.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

template <typename Names>
std::string_view closest(std::string_view word, const Names& names) {
  std::string_view best;
  std::size_t best_distance = SIZE_MAX;
  for (std::string_view name : names)
    if (const std::size_t distance = edit_distance(word, name); distance < best_distance) {
      best = name;
      best_distance = distance;
    }
  return best;
}

std::vector<std::string_view> program_names() {
  std::vector<std::string_view> names;
  for (const ProgramDescription* program : ALL_PROGRAMS) names.push_back(program->name);
  return names;
}

const ProgramDescription* find_program(std::string_view name) {
  for (const ProgramDescription* program : ALL_PROGRAMS)
    if (program->name == name) return program;
  return nullptr;
}

int unknown_program(std::string_view name) {
  complain(pc::quoted(name) + " is not a program; did you mean '" + std::string(closest(name, program_names())) +
           "'? (see sorttest list)");
  return 2;
}

// Seconds on the original PC as the list shows them; "-" for a phase the program has not.
std::string seconds(double value) { return value > 0 ? pc::fixed_point(value, 2) : "-"; }

std::string list_table(const std::vector<sortcompare::Result>& results) {
  std::vector<std::vector<std::string>> rows{{"program", "algorithm", "build s", "sort s", "redraws"}};
  for (const sortcompare::Result& result : results)
    rows.push_back({std::string(result.program->name), std::string(result.program->algorithm),
                    seconds(result.phase_seconds("build")), seconds(result.phase_seconds("sort")),
                    std::to_string(result.total.count(pc::Tally::Redraws))});
  return pc::aligned_table(rows, 2);
}

std::string list_json(const std::vector<sortcompare::Result>& results) {
  auto text = [](std::string_view value) { return "\"" + std::string(value) + "\""; };
  auto number = [](double value) { return value > 0 ? pc::fixed_point(value, 6) : std::string("null"); };
  std::string json = "{\n  \"programs\": [";
  for (std::size_t i = 0; i < results.size(); ++i) {
    const sortcompare::Result& result = results[i];
    const ProgramDescription& program = *result.program;
    json += std::string(i == 0 ? "" : ",") + "\n    {\"name\": " + text(program.name) +
            ", \"algorithm\": " + text(program.algorithm) + ", \"shows\": " + text(program.shows) +
            ", \"build_seconds\": " + number(result.phase_seconds("build")) +
            ", \"sort_seconds\": " + number(result.phase_seconds("sort")) +
            ", \"redraws\": " + std::to_string(result.total.count(pc::Tally::Redraws)) + "}";
  }
  return json + "\n  ]\n}\n";
}

// Prints a help or a version; answers the exit code.
int answer(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  return pc::with_standard_output("sorttest", 0);
}

int list(std::span<const std::string_view> args) {
  Asked asked;
  if (auto problem = pc::parse_command_line<Asked>(LIST_OPTIONS, args, asked, "list takes options only");
      !problem.empty()) {
    complain("list: " + problem);
    return 2;
  }
  if (asked.help) return answer(LIST_USAGE + pc::options_text<Asked>(LIST_OPTIONS));
  const auto results = sortcompare::run_all();
  return answer(asked.json ? list_json(results) : list_table(results));
}

int run(std::span<const std::string_view> args) {
  if (args.empty()) {
    complain("run: which program? (see sorttest list)");
    return 2;
  }
  const ProgramDescription* program = find_program(args[0]);
  if (program == nullptr) return unknown_program(args[0]);
  return pc::run_session(*program, args.subspan(1));
}

int help(std::span<const std::string_view> args) {
  const std::string_view asked[] = {"--help"};
  if (!args.empty() && args[0] == "list") return list(asked);
  if (!args.empty() && args[0] == "compare") return sortcompare::compare_command("sorttest compare", asked);
  if (!args.empty() && args[0] == "race") return race_command(asked);
  if (args.empty() || std::find(std::begin(COMMANDS), std::end(COMMANDS), args[0]) != std::end(COMMANDS))
    return answer(usage_text());
  const ProgramDescription* program = find_program(args[0]);
  if (program == nullptr) return unknown_program(args[0]);
  return pc::run_session(*program, asked);
}

int menu() {
  const auto results = sortcompare::run_all();
  if (!pc::why_terminal_cannot_be_taken().empty()) return answer(list_table(results));
  std::vector<std::vector<std::string>> cells;
  for (const sortcompare::Result& result : results)
    cells.push_back({std::string(result.program->name), std::string(result.program->algorithm),
                     pc::fixed_point(result.total.emulated_seconds(), 2) + " s"});
  const std::string lines = pc::aligned_table(cells, 2);
  std::vector<pc::MenuEntry> entries;
  std::size_t at = 0;
  for (const sortcompare::Result& result : results) {
    const std::size_t end = lines.find('\n', at);
    entries.push_back({lines.substr(at, end - at), std::string(result.program->shows)});
    at = end + 1;
  }
  const auto chosen =
      pc::choose_on_terminal(" sorttest: which sort shall the emulated PC show? (times on the original PC)", entries);
  if (!chosen) return 0;
  return pc::run_session(*results[*chosen].program, {});
}

}  // namespace
}  // namespace sorttest

int main(int argc, char** argv) {
  using namespace sorttest;
  if (argc < 2) return menu();
  const std::string_view command = argv[1];
  const std::vector<std::string_view> rest(argv + 2, argv + argc);
  if (command == "list") return list(rest);
  if (command == "run") return run(rest);
  if (command == "compare") return sortcompare::compare_command("sorttest compare", rest);
  if (command == "race") return race_command(rest);
  if (command == "help") return help(rest);
  if (command.starts_with("-")) {
    Asked asked;
    const std::vector<std::string_view> options(argv + 1, argv + argc);
    if (auto problem = pc::parse_command_line<Asked>(OPTIONS, options, asked, "the command comes first");
        !problem.empty()) {
      complain(problem);
      return 2;
    }
    return answer(asked.help ? usage_text() : pc::version_text("sorttest"));
  }
  // The closest command, or `run` and the closest program.
  std::vector<std::string_view> known = program_names();
  known.insert(known.end(), std::begin(COMMANDS), std::end(COMMANDS));
  const std::string_view near = closest(command, known);
  const bool is_program = find_program(near) != nullptr;
  complain(pc::quoted(command) + " is not a command; did you mean '" + (is_program ? "run " : "") + std::string(near) +
           "'? (see sorttest --help)");
  return 2;
}
