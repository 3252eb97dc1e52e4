// sorttest: the ten programs under one name, for someone who does not know theirs. A menu on a
// terminal, the list elsewhere, and commands to list, run, compare and explain them.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "comparison.h"
#include "host/outputs/output_file.h"
#include "host/race_session.h"
#include "host/run/command_line.h"
#include "host/screens/menu.h"
#include "host/screens/raw_terminal.h"
#include "host/session.h"
#include "program/catalogue.h"
#include "program/json_text.h"
#include "program/text_table.h"

namespace sorttest {
namespace {

constexpr const char* USAGE =
    "Usage: sorttest [OPTION]... [COMMAND [ARGUMENT]...]\n"
    "The ten sort test programs of an emulated PC under one name.\n"
    "\n"
    "  sorttest                     on a terminal, a menu to pick a program, the race or\n"
    "                               the comparison, back after each (q or Esc leaves);\n"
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
    "options as --name=VALUE or --name VALUE, -h for --help and -V for --version, the\n"
    "short ones bundled as -hV; -- ends the options. Ctrl+C ends any run.\n"
    "\n"
    "Options:\n";

constexpr const char* EXIT_STATUS = "\nExit status: as the program or command run; 2 for an unknown command or name.\n";

// What sorttest's own options, and those of its commands, ask for.
struct Asked {
  bool json = false, help = false, version = false;
};

constexpr pc::Option<Asked> OPTIONS[] = {pc::HELP_OPTION<Asked>, pc::VERSION_OPTION<Asked>};

constexpr pc::Option<Asked> LIST_OPTIONS[] = {
    {{"json", pc::ValueKind::None, "", "the same as JSON"},
     [](Asked& asked, std::string_view, bool) -> pc::Problem {
       asked.json = true;
       return {};
     }},
    pc::HELP_OPTION<Asked>,
    pc::VERSION_OPTION<Asked>,
};

constexpr const char* LIST_USAGE =
    "Usage: sorttest list [OPTION]...\n"
    "The ten programs: name, algorithm, the build's and the sort's times on the original PC,\n"
    "and the bar redraws of the timed phases. The times are those each program prints, in\n"
    "seconds, when run headless from 10:00:00.00 (NAME --time 10:00:00.00 --display=none).\n\n"
    "Options:\n";

std::string usage_text() { return USAGE + pc::options_text<Asked>(OPTIONS) + EXIT_STATUS; }

constexpr std::string_view COMMANDS[] = {"list", "run", "compare", "race", "help"};

void complain(const std::string& line) { std::fprintf(stderr, "sorttest: %s\n", line.c_str()); }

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

// `name` refused as none of `what`, with the name of `known` it most likely meant, if any;
// a program meant where a command was asked for is suggested as `run NAME`.
int unknown_name(std::string_view name, std::string_view what, std::span<const std::string_view> known,
                 std::string_view see) {
  std::string line = pc::quoted(name) + " is not " + std::string(what);
  if (const auto meant = pc::nearest_name(name, known)) {
    const bool run_it = what == "a command" && find_program(*meant) != nullptr;
    line.append("; did you mean '").append(run_it ? "run " : "").append(*meant).append("'?");
  }
  complain(line + " (see " + std::string(see) + ")");
  return 2;
}

int unknown_program(std::string_view name) { return unknown_name(name, "a program", program_names(), "sorttest list"); }

// The programs' names and the commands', either of which `sorttest help` and `sorttest` take.
std::vector<std::string_view> programs_and_commands() {
  std::vector<std::string_view> names = program_names();
  names.insert(names.end(), std::begin(COMMANDS), std::end(COMMANDS));
  return names;
}

// Prints a help or a version; answers the exit code.
int answer(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  return pc::with_standard_output("sorttest", 0);
}

// Reads the options of sorttest or of one of its commands (`command` "list", or empty for
// sorttest's own); answers the exit code when that is all: a problem, or the help or the
// version asked for.
std::optional<int> read_own_options(std::string_view command, std::span<const pc::Option<Asked>> table,
                                    std::span<const std::string_view> args, Asked& asked, const pc::Operands& operands,
                                    const std::string& usage) {
  const std::string prefix = command.empty() ? "" : std::string(command) + ": ";
  if (pc::Problem problem = pc::parse_command_line(table, args, asked, operands)) {
    complain(prefix + problem.line());
    return 2;
  }
  if (asked.help) return answer(usage);
  if (asked.version) return answer(pc::version_text(command.empty() ? "sorttest" : "sorttest " + std::string(command)));
  return std::nullopt;
}

// A phase's elapsed seconds as the program printed them; `none` for a phase it has not.
std::string seconds(const sortcompare::Result& result, std::string_view phase, const char* none) {
  const std::string printed = result.printed_seconds(phase);
  return printed.empty() ? none : printed;
}

std::string list_table(const std::vector<sortcompare::Result>& results) {
  std::vector<std::vector<std::string>> rows{{"program", "algorithm", "build s", "sort s", "redraws"}};
  for (const sortcompare::Result& result : results)
    rows.push_back({std::string(result.program->name), std::string(result.program->algorithm),
                    seconds(result, "build", "-"), seconds(result, "sort", "-"),
                    std::to_string(result.total.count(pc::Tally::Redraws))});
  return pc::aligned_table(rows, 2);
}

std::string list_json(const std::vector<sortcompare::Result>& results) {
  // A phase's seconds as the program printed them; null for a phase it has not.
  const auto printed = [](const sortcompare::Result& result, std::string_view phase) {
    const std::string seconds = result.printed_seconds(phase);
    return seconds.empty() ? pc::Json() : pc::Json(std::stod(seconds));
  };
  pc::Json document{{"programs", pc::Json::array()}};
  for (const sortcompare::Result& result : results) {
    const ProgramDescription& program = *result.program;
    document["programs"].push_back({{"name", program.name},
                                    {"algorithm", program.algorithm},
                                    {"shows", program.shows},
                                    {"build_seconds", printed(result, "build")},
                                    {"sort_seconds", printed(result, "sort")},
                                    {"redraws", result.total.count(pc::Tally::Redraws)}});
  }
  return pc::json_text(document);
}

int list(std::span<const std::string_view> args) {
  Asked asked;
  if (auto done = read_own_options("list", LIST_OPTIONS, args, asked, {"list takes options only"},
                                   LIST_USAGE + pc::options_text<Asked>(LIST_OPTIONS)))
    return *done;
  const auto results = sortcompare::run_all();
  return answer(asked.json ? list_json(results) : list_table(results));
}

// `sorttest run [OPTION]... NAME [PROGRAM OPTION]...`: the options up to the name are run's own.
int run(std::span<const std::string_view> args) {
  Asked asked;
  std::vector<std::string_view> operands;
  if (auto done =
          read_own_options("run", OPTIONS, args, asked, {.taken = &operands, .first_ends_options = true}, usage_text()))
    return *done;
  if (operands.empty()) {
    complain("run: which program? (see sorttest list)");
    return 2;
  }
  const ProgramDescription* program = find_program(operands[0]);
  if (program == nullptr) return unknown_program(operands[0]);
  return pc::run_session(*program, std::span(operands).subspan(1));
}

int help(std::span<const std::string_view> args) {
  Asked asked;
  std::vector<std::string_view> names;
  if (auto done = read_own_options("help", OPTIONS, args, asked, {.taken = &names}, usage_text())) return *done;
  if (names.size() > 1) {
    complain("help: " + pc::quoted(names[1]) + ": unexpected argument (help takes one name)");
    return 2;
  }
  const std::string_view asked_for[] = {"--help"};
  if (names.empty()) return answer(usage_text());
  const std::string_view name = names[0];
  if (name == "list") return list(asked_for);
  if (name == "compare") return sortcompare::compare_command("sorttest compare", asked_for);
  if (name == "race") return pc::run_race_session(asked_for);
  if (std::find(std::begin(COMMANDS), std::end(COMMANDS), name) != std::end(COMMANDS)) return answer(usage_text());
  const ProgramDescription* program = find_program(name);
  if (program == nullptr)
    return unknown_name(name, "a program or a command", programs_and_commands(), "sorttest --help");
  return pc::run_session(*program, asked_for);
}

// The menu's entries beyond the ten: the commands that run them all, with what each shows.
struct MenuCommand {
  std::string_view name, about, detail;
  int (*run)();
};
constexpr MenuCommand MENU_COMMANDS[] = {
    {"race", "all ten at once", "each on a PC of its own, on one emulated clock, then their standings",
     [] { return pc::run_race_session({}); }},
    {"compare", "all ten compared", "each run headless, their counts and times in one table (as sortcompare)",
     [] { return sortcompare::compare_command("sorttest compare", {}); }},
};

// On a terminal, the menu, back after each run until q or Esc; elsewhere, the list.
int menu() {
  const auto results = sortcompare::run_all();
  if (!pc::why_terminal_cannot_be_taken().empty()) return answer(list_table(results));
  std::vector<std::vector<std::string>> cells;
  for (const sortcompare::Result& result : results)
    cells.push_back({std::string(result.program->name), std::string(result.program->algorithm),
                     pc::fixed_point(result.total.emulated_seconds(), 2) + " s"});
  for (const MenuCommand& command : MENU_COMMANDS)
    cells.push_back({std::string(command.name), std::string(command.about), ""});
  const std::string lines = pc::aligned_table(cells, 2);
  std::vector<pc::MenuEntry> entries;
  std::size_t at = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const std::size_t end = lines.find('\n', at);
    const std::string_view detail =
        i < results.size() ? results[i].program->shows : MENU_COMMANDS[i - results.size()].detail;
    entries.push_back({lines.substr(at, end - at), std::string(detail)});
    at = end + 1;
  }
  for (std::size_t marked = 0;;) {
    const auto chosen = pc::choose_on_terminal(
        " sorttest: which sort shall the emulated PC show? (times on the original PC)", entries, marked);
    if (!chosen) return 0;
    marked = *chosen;
    if (marked < results.size()) {
      pc::run_session(*results[marked].program, {});
    } else {
      // Their output stands on the terminal's normal screen: it is read before the menu comes back.
      MENU_COMMANDS[marked - results.size()].run();
      if (!pc::back_to_menu()) return 0;
    }
  }
}

}  // namespace
}  // namespace sorttest

int main(int argc, char** argv) {
  using namespace sorttest;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  Asked asked;
  std::vector<std::string_view> operands;  // the command and its arguments
  if (auto done =
          read_own_options({}, OPTIONS, args, asked, {.taken = &operands, .first_ends_options = true}, usage_text()))
    return *done;
  if (operands.empty()) return menu();
  const std::string_view command = operands[0];
  const std::span<const std::string_view> rest = std::span(operands).subspan(1);
  if (command == "list") return list(rest);
  if (command == "run") return run(rest);
  if (command == "compare") return sortcompare::compare_command("sorttest compare", rest);
  if (command == "race") return pc::run_race_session(rest);
  if (command == "help") return help(rest);
  return unknown_name(command, "a command", programs_and_commands(), "sorttest --help");
}
