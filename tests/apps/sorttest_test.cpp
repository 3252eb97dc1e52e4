// sorttest: the ten programs under one name, its menu on a terminal, and its commands.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include <sstream>
#include <string>
#include <vector>

#include "host/screens/menu.h"
#include "program/catalogue.h"
#include "support/host/fixtures.h"
#include "support/host/watching.h"

namespace sorttest::testing {
namespace {

// Runs sorttest and the single programs as separate processes and holds their exit codes, standard
// output and standard error against each other. Few expected texts are written out: what a program
// prints under its own name is the measure for run, help and list, and ALL_PROGRAMS gives the
// names and their order. The menu is tested at two levels: key decoding and frame drawing are
// called directly on strings, and whole sessions are driven through a tmux pane. Each session
// waits until the menu shows before it sends its first key, and ends by checking the exit code and
// the state of the terminal.
struct Outcome {
  int code;
  std::string out, err;
};

// Standard output comes back through run_program's third argument, while the shell redirection put
// after the arguments sends standard error to a file. The space before 2> matters: without it
// --speed=0 would turn into --speed=02 and the redirection would catch standard output instead.
// The file has to be read before it is removed.
Outcome run_sorttest_or(const std::string& program, const std::string& arguments) {
  const std::string err_path = temp_path("sorttest.err");
  Outcome outcome;
  outcome.code = run_program(program, arguments + " 2>" + err_path, outcome.out);
  outcome.err = read_file(err_path);
  std::remove(err_path.c_str());
  return outcome;
}

Outcome sorttest(const std::string& arguments) { return run_sorttest_or("sorttest", arguments); }

// Each case runs twice, by the program's own name and through run, and the two must agree for a
// refused argument such as extra as well as for good ones. Standard error is compared up to its
// first "host ms"; where that text is absent, find gives npos and substr keeps the whole.
TEST(Sorttest, RunIsExactlyTheProgramByItsName) {
  struct Case {
    const char* program;
    const char* arguments;
  };
  const Case cases[] = {{"selsort", "--time 10:00:00.00"},
                        {"heapsrt4", "--time 23:59:58.00 --display=none"},
                        {"quiksort", "--help"},
                        {"dstsort", "--version"},
                        {"shlsort", "--speed=0"},
                        {"sngsort", "--stats --time 1:00:00.00"},
                        {"inssort", "extra"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.arguments);
    const Outcome own = run_sorttest_or(c.program, c.arguments);
    const Outcome through = sorttest(std::string("run ") + c.program + " " + c.arguments);
    EXPECT_EQ(through.code, own.code);
    EXPECT_EQ(through.out, own.out);
    // The host's milliseconds in a --stats table differ from run to run; the rest does not.
    EXPECT_EQ(through.err.substr(0, through.err.find("host ms")), own.err.substr(0, own.err.find("host ms")));
    // Two silent runs would agree as well, so one of the streams must hold text for the
    // comparisons above to mean anything.
    EXPECT_FALSE(through.out.empty() && through.err.empty());
  }
}

TEST(Sorttest, AnUnknownNameIsOneLineWithTheClosestName) {
  struct Case {
    const char* arguments;
    const char* suggested;
  };
  // After run and help the word is matched with the programs' names, and a difference in case
  // alone still finds the name. A first word is matched with the commands and with the programs
  // too; a program is then suggested with run in front, even when its name is spelt right, as
  // selsort is.
  const Case cases[] = {{"run quicksort", "did you mean 'quiksort'?"},
                        {"run heepsort --speed=4", "did you mean 'heapsort'?"},
                        {"run HEAPSRT5", "did you mean 'heapsrt5'?"},
                        {"help selsrot", "did you mean 'selsort'?"},
                        {"lsit", "did you mean 'list'?"},
                        {"comapre", "did you mean 'compare'?"},
                        {"selsort", "did you mean 'run selsort'?"},
                        {"quicksort", "did you mean 'run quiksort'?"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome outcome = sorttest(c.arguments);
    EXPECT_EQ(outcome.code, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(outcome.err.starts_with("sorttest: ")) << outcome.err;
    EXPECT_NE(outcome.err.find(c.suggested), std::string::npos) << outcome.err;
    // The first newline must also be the last character, which makes the text exactly one line. An
    // empty text would pass here, since npos equals 0 - 1 in an unsigned size, but the starts_with
    // check above fails it.
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
  }
}

TEST(Sorttest, HelpAndVersion) {
  const Outcome usage = sorttest("--help");
  EXPECT_EQ(usage.code, 0);
  for (const char* command : {"sorttest list", "sorttest run NAME", "sorttest compare", "sorttest help"})
    EXPECT_NE(usage.out.find(command), std::string::npos) << command;
  struct Case {
    const char* arguments;
    std::string expected;
  };
  // help run gives the general usage, while help with a program's name gives what that program
  // prints for --help.
  const Case cases[] = {{"-h", usage.out},
                        {"help", usage.out},
                        {"help run", usage.out},
                        {"help heapsrt2", run_sorttest_or("heapsrt2", "--help").out},
                        {"--version", "sorttest (sorttest) 1.0.0\n"},
                        {"-V", "sorttest (sorttest) 1.0.0\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome outcome = sorttest(c.arguments);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.out, c.expected);
  }
  // These two commands have a usage of their own, and both ways of asking for it must give the
  // same text.
  for (const char* command : {"compare", "list"}) {
    SCOPED_TRACE(command);
    const std::string usage_line = std::string("Usage: sorttest ") + command + " [OPTION]...\n";
    const Outcome asked_for = sorttest(std::string("help ") + command);
    EXPECT_EQ(asked_for.code, 0);
    EXPECT_TRUE(asked_for.out.starts_with(usage_line)) << asked_for.out;
    EXPECT_EQ(sorttest(std::string(command) + " -h").out, asked_for.out);
  }
}

TEST(Sorttest, EveryProgramsHelpNamesItsAlgorithmAndTheList) {
  for (const ProgramDescription* program : ALL_PROGRAMS) {
    SCOPED_TRACE(std::string(program->name));
    const Outcome help = run_sorttest_or(std::string(program->name), "-h");
    EXPECT_EQ(help.code, 0);
    std::istringstream lines(help.out);
    std::string second_line;
    std::getline(lines, second_line);  // the usage
    std::getline(lines, second_line);
    EXPECT_EQ(second_line, "Tests " + std::string(program->algorithm) + " (sorttest list shows all ten).");
    // At most 79 characters keep the line on one row of an 80-column terminal.
    EXPECT_LE(second_line.size(), 79u);
  }
}

// Seconds of one phase of a program's own --stats table, "-" when it has no such phase.
std::string own_phase_seconds(const std::vector<Figures>& phases, const std::string& name) {
  // The seconds are handed back as the table's text, so that the caller can tell a missing phase
  // by its "-" before it parses a number.
  for (const Figures& phase : phases)
    if (phase.at("phase") == name) return phase.at("emulated s");
  return "-";
}

TEST(Sorttest, TheListHasEachProgramsOwnFigures) {
  const Outcome listed = sorttest("list");
  ASSERT_EQ(listed.code, 0) << listed.err;
  // Not on a terminal, sorttest alone gives the same list.
  EXPECT_EQ(sorttest("").out, listed.out);
  const auto rows = parse_table(listed.out);
  // Rows and ALL_PROGRAMS are walked with one index, so their lengths must agree before the loop.
  // Comparing by index also tests the order of the list.
  ASSERT_EQ(rows.size(), std::size(ALL_PROGRAMS));
  const std::string json = sorttest("list --json").out;
  std::size_t previous_entry = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ProgramDescription& program = *ALL_PROGRAMS[i];
    SCOPED_TRACE(std::string(program.name));
    EXPECT_EQ(rows[i].at("program"), program.name);
    EXPECT_EQ(rows[i].at("algorithm"), program.algorithm);
    const std::string table = run_sorttest_or(std::string(program.name), "--stats").err;
    // The table stands under a title line, so only the text after the first newline goes to
    // parse_table.
    const auto phases = parse_table(table.substr(table.find('\n') + 1));
    for (const char* phase : {"build", "sort"}) {
      const std::string own = own_phase_seconds(phases, phase);
      const std::string shown = rows[i].at(std::string(phase) + " s");
      if (own == "-") EXPECT_EQ(shown, "-") << phase;
      // The list shows the printed time, two readings of the clock in hundredths subtracted:
      // within a hundredth of the phase's emulated seconds.
      else EXPECT_NEAR(std::stod(shown), std::stod(own), 0.0101) << phase;
    }
    // The list has a single redraw figure for a program, the sum over its phases.
    std::uint64_t redraws = 0;
    for (const Figures& phase : phases) redraws += std::stoull(phase.at("redraws"));
    EXPECT_EQ(rows[i].at("redraws"), std::to_string(redraws));
    // The same program in the JSON, in the same place, with the same redraws.
    const std::string entry = "{\"name\": \"" + std::string(program.name) + "\", \"algorithm\": \"" +
                              std::string(program.algorithm) + "\", \"shows\": \"" + std::string(program.shows) +
                              "\", \"build_seconds\": " + (program.build != nullptr ? "" : "null,");
    // For a program with a build phase the searched text stops right after the build_seconds key
    // and leaves the number open; without one it goes on to null. The offsets must rise from one
    // program to the next, which shows that the JSON keeps the order of ALL_PROGRAMS.
    const std::size_t at = json.find(entry);
    ASSERT_NE(at, std::string::npos) << json;
    EXPECT_GT(at, previous_entry);
    previous_entry = at;
    // The closing brace makes the number exact: a search for 12} does not match 123}.
    EXPECT_NE(json.find("\"redraws\": " + std::to_string(redraws) + "}", at), std::string::npos);
  }
}

// The elapsed seconds a headless transcript prints, phase by phase: the third of each three
// times, "  0:06:54.37" as "414.37".
std::vector<std::string> printed_seconds(const std::string& transcript) {
  std::vector<std::string> times;
  std::istringstream lines(transcript);
  for (std::string line; std::getline(lines, line, '\n');) {
    unsigned hours = 0, minutes = 0, seconds = 0, hundredths = 0;
    // Only a line that yields all four numbers counts as a time. For 0:06:54.37 the whole seconds
    // are (0 * 60 + 6) * 60 + 54 = 414. The hundredths are cut from the text and not made from the
    // parsed number, so that .05 keeps its zero. The cut starts three characters from the end
    // because a carriage return still follows the two digits.
    if (std::sscanf(line.c_str(), " %u:%2u:%2u.%2u", &hours, &minutes, &seconds, &hundredths) == 4)
      times.push_back(std::to_string((hours * 60 + minutes) * 60 + seconds) + "." + line.substr(line.size() - 3, 2));
  }
  std::vector<std::string> elapsed;
  // Six times, from two phases, give indexes 2 and 5, and three times give index 2 alone. An
  // incomplete group adds nothing.
  for (std::size_t i = 2; i < times.size(); i += 3) elapsed.push_back(times[i]);
  return elapsed;
}

TEST(Sorttest, TheListsTimesAreThoseEachProgramPrints) {
  const auto rows = parse_table(sorttest("list").out);
  const auto json = parse_json(sorttest("list --json").out);
  const auto& entries = json["programs"];
  ASSERT_EQ(rows.size(), std::size(ALL_PROGRAMS));
  ASSERT_EQ(entries.size(), std::size(ALL_PROGRAMS));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ProgramDescription& program = *ALL_PROGRAMS[i];
    SCOPED_TRACE(std::string(program.name));
    std::string transcript;
    ASSERT_EQ(run_program(program.name, "--time 10:00:00.00 --display=none", transcript), 0);
    const std::vector<std::string> printed = printed_seconds(transcript);
    // The count is settled before front and back are used: back is the sort in either case, but
    // front is the build only when there are two.
    ASSERT_EQ(printed.size(), program.build != nullptr ? 2u : 1u);
    EXPECT_EQ(rows[i].at("sort s"), printed.back());
    // Exact equality of doubles holds because both sides are read from the same decimal figure.
    EXPECT_EQ(entries[i]["sort_seconds"].get<double>(), std::stod(printed.back()));
    EXPECT_EQ(rows[i].at("build s"), printed.size() > 1 ? printed.front() : "-");
    EXPECT_EQ(entries[i]["build_seconds"].is_null(), printed.size() == 1);
    if (printed.size() > 1) {
      EXPECT_EQ(entries[i]["build_seconds"].get<double>(), std::stod(printed.front()));
    }
  }
}

TEST(SorttestMenu, KeysFromTheTerminal) {
  using K = pc::MenuKey;
  struct Case {
    std::string bytes;
    std::vector<pc::MenuKey> keys;
  };
  // A sequence has to be consumed whole, or its Escape byte would be taken for the lone Escape
  // that quits. In \x1b[1;5B the parameters 1;5 make no difference and the final B decides, so it
  // is Down. An unknown key such as x gives nothing and does not stop the decoding.
  const Case cases[] = {
      {"\x1b[B\x1b[B\r", {K::Down, K::Down, K::Choose}},
      {"\x1bOA\x1bOB\n", {K::Up, K::Down, K::Choose}},  // the application cursor keys
      {"jjk", {K::Down, K::Down, K::Up}},
      {"\x1b[1;5B", {K::Down}},      // with Ctrl held
      {"\x1b[15~\x1b[C\x1b[D", {}},  // F5 and the sideways arrows do nothing
      {"x\x1b", {K::Quit}},          // a lone Escape
      {"q", {K::Quit}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(pc::decode_menu_keys(c.bytes), c.keys);
  }
}

// The menu's frame as the terminal shows it: its rows, escape sequences taken out.
std::vector<std::string> shown_rows(const std::string& frame) {
  std::string text;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    // The search lands on the letter that closes the sequence and the loop's increment steps past
    // it, so nothing of \x1b[7m is left in the text. This relies on each sequence of the frame
    // being closed by one of these four letters.
    if (frame[i] == '\x1b') i = frame.find_first_of("HJKm", i);  // the frame's sequences end so
    else text += frame[i];
  }
  std::vector<std::string> rows;
  for (std::size_t at = 0;;) {
    const std::size_t end = text.find("\r\n", at);
    // For the last row end is npos, so end - at exceeds what is left and substr stops at the end
    // of the text. A frame that ended in a line break would yield one more, empty row.
    rows.push_back(text.substr(at, end - at));
    if (end == std::string::npos) return rows;
    at = end + 2;
  }
}

TEST(SorttestMenu, TheFrameFitsTheTerminal) {
  std::vector<pc::MenuEntry> entries;
  for (const ProgramDescription* program : ALL_PROGRAMS)
    entries.push_back(
        {std::string(program->name) + "  " + std::string(program->algorithm), std::string(program->shows)});
  struct Case {
    std::size_t columns, rows;
    std::size_t lines;  // shown
    bool every_detail;
  };
  // Twenty-four rows are enough for a detail under every entry, and a taller terminal leaves the
  // surplus unused. With one row fewer the frame drops to 15 lines, and in 12 rows it is held to
  // the height of the terminal.
  for (const Case& c :
       {Case{80, 24, 24, true}, Case{100, 30, 24, true}, Case{80, 23, 15, false}, Case{40, 12, 12, false}}) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    const std::string frame = pc::menu_frame("Pick one", entries, 3, c.columns, c.rows);
    const auto rows = shown_rows(frame);
    EXPECT_EQ(rows.size(), c.lines);
    // Strictly shorter than the width, because a character in the last column can make a terminal
    // wrap.
    for (const std::string& row : rows) EXPECT_LT(row.size(), c.columns) << row;
    // Entry 3 is the marked one. It stands at index 5 when the entries follow each other directly,
    // and at 8 when the three entries above it have a detail row each.
    EXPECT_TRUE(rows[5 + (c.every_detail ? 3 : 0)].starts_with(" > " + std::string(ALL_PROGRAMS[3]->name))) << frame;
    EXPECT_EQ(frame.find(entries[0].detail) != std::string::npos, c.every_detail && c.columns > 60);
    // Reverse video is looked for in the raw frame, since shown_rows has taken the sequences out.
    EXPECT_NE(frame.find("\x1b[7m > "), std::string::npos);
  }
}

// Index 2 is where the mark stands after two Downs from the first entry; the test below needs the
// two to match.
const ProgramDescription& THIRD = *ALL_PROGRAMS[2];

TEST(SorttestMenu, DownTwiceAndEnterRunsTheThirdProgram) {
  SORTTEST_NEEDS(have_tool("tmux"), "tmux is not installed");
  TerminalRun run("sorttest", "");
  ASSERT_TRUE(run.shows("Enter runs")) << run.pane().capture();
  // While the menu is up, tmux must report the alternate screen in use and the cursor hidden.
  EXPECT_EQ(run.pane().format("#{alternate_on}"), "1");
  EXPECT_EQ(run.pane().format("#{cursor_flag}"), "0");
  EXPECT_TRUE(run.shows(" > " + std::string(ALL_PROGRAMS[0]->name)));
  run.pane().send_keys("Down");
  run.pane().send_keys("Down");
  EXPECT_TRUE(run.shows(" > " + std::string(THIRD.name))) << run.pane().capture();
  run.pane().send_keys("Enter");
  // The program shows itself on the terminal, as when started by its own name.
  ASSERT_TRUE(run.shows(" " + std::string(THIRD.name) + "   speed 1x")) << run.pane().capture();
  run.pane().send_keys("F12");
  EXPECT_TRUE(run.shows("speed max")) << run.pane().capture();
  for (int pause = 0; pause < 4; ++pause) run.pane().send_keys("Enter");  // kept for the pauses
  // After the run the menu comes back, the program just run marked; q leaves it.
  ASSERT_TRUE(run.shows("Enter runs")) << run.pane().capture();
  EXPECT_TRUE(run.shows(" > " + std::string(THIRD.name))) << run.pane().capture();
  run.pane().send_keys("q");
  EXPECT_EQ(run.exit_code(), 0);
  run.expect_terminal_restored();
  // Its console text stands on the normal screen afterwards.
  std::string test_name = THIRD.test_name_text;
  // The '$' ends the string in the DOS manner and is not printed. The text searched for runs from
  // the third character to the first carriage return.
  std::erase(test_name, '$');
  EXPECT_TRUE(run.shows(test_name.substr(2, test_name.find('\r') - 2))) << run.pane().capture();
  EXPECT_TRUE(run.shows(" finis."));
}

TEST(SorttestMenu, EveryWayOutRestoresTheTerminal) {
  SORTTEST_NEEDS(have_tool("tmux"), "tmux is not installed");
  // An ending by signal has 128 plus the signal's number as its code: SIGINT, 2, gives 130,
  // SIGQUIT, 3, gives 131, and SIGTERM, 15, gives 143. A case has either a key to press or a
  // signal to send, and the other is null.
  const Ending cases[] = {
      {{"Ctrl+C", "C-c", nullptr}, 130},   {{"q", "q", nullptr}, 0},
      {{"Esc", "Escape", nullptr}, 0},     {{"Ctrl+\\", "C-\\\\", nullptr}, 131},
      {{"SIGTERM", nullptr, "TERM"}, 143},
  };
  for (const Ending& c : cases) {
    SCOPED_TRACE(c.cause.how);
    TerminalRun run("sorttest", "");
    ASSERT_TRUE(run.shows("Enter runs")) << run.pane().capture();
    run.pane().send_keys("Down");
    run.undergo(c.cause);
    EXPECT_EQ(run.exit_code(), c.code);
    run.expect_terminal_restored();
    EXPECT_TRUE(run.lost("Enter runs")) << run.pane().capture();
  }
}

TEST(SorttestMenu, TheComparisonFromTheMenuStandsUntilEnterThenTheMenuComesBack) {
  SORTTEST_NEEDS(have_tool("tmux"), "tmux is not installed");
  TerminalRun run("sorttest", "");
  ASSERT_TRUE(run.shows("Enter runs")) << run.pane().capture();
  // The race and the comparison follow the ten.
  EXPECT_TRUE(run.shows("   race ")) << run.pane().capture();
  // Eleven Downs from index 0: the programs stand at 0 to 9, the race at 10 and the comparison at
  // 11.
  for (std::size_t i = 0; i < std::size(ALL_PROGRAMS) + 1; ++i) run.pane().send_keys("Down");
  ASSERT_TRUE(run.shows(" > compare ")) << run.pane().capture();
  run.pane().send_keys("Enter");
  ASSERT_TRUE(run.shows("Enter: back to the menu")) << run.pane().capture();
  EXPECT_TRUE(run.shows("414.37")) << run.pane().capture();  // inssort's row of the table
  run.pane().send_keys("Enter");
  // The mark must be on the entry just used, not back at the top.
  ASSERT_TRUE(run.shows(" > compare ")) << run.pane().capture();
  run.pane().send_keys("Escape");
  EXPECT_EQ(run.exit_code(), 0);
  run.expect_terminal_restored();
}

TEST(SorttestMenu, AStopGivesTheTerminalBackAndGoingOnTakesItAgain) {
  SORTTEST_NEEDS(have_tool("tmux"), "tmux is not installed");
  TerminalRun run("sorttest", "", true);
  ASSERT_TRUE(run.shows("Enter runs")) << run.pane().capture();
  // Taken before the stop, as the modes after going on must equal these.
  const std::string raw = run.modes_now();
  run.pane().send_keys("C-z");
  ASSERT_EQ(run.stopped(), 128 + SIGTSTP);
  // The modes are read only once the stop is confirmed and before the program goes on; at any
  // other moment they could be the menu's own.
  run.expect_given_back(run.modes_now());
  run.scribble();
  run.go_on();
  // Taken again, drawn again, and the keys raw: one arrow moves the mark at once.
  ASSERT_TRUE(run.taken_over());
  EXPECT_TRUE(run.shows(" > " + std::string(ALL_PROGRAMS[0]->name))) << run.pane().capture();
  EXPECT_EQ(run.modes_now(), raw);
  run.pane().send_keys("Down");
  EXPECT_TRUE(run.shows(" > " + std::string(ALL_PROGRAMS[1]->name))) << run.pane().capture();
  run.pane().send_keys("q");
  EXPECT_EQ(run.exit_code(), 0);
  run.expect_terminal_restored();
}

}  // namespace
}  // namespace sorttest::testing
