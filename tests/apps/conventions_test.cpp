// The command-line conventions every executable and every command of sorttest keeps alike.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "program/catalogue.h"
#include "support/host/fixtures.h"

namespace sorttest::testing {
namespace {

struct Outcome {
  int code;
  std::string out, err;
};

// A command line: the executable's path, its command if any, and `arguments`.
struct Command {
  std::string line;    // "sorttest race", as messages name it
  std::string invoke;  // the shell's words for it
  bool takes_names;    // whether an operand is a name it looks up
  bool watched;        // whether it may show a run, whose help then tells how to end it
};

std::vector<Command> every_command() {
  std::vector<Command> commands;
  for (const ProgramDescription* program : ALL_PROGRAMS)
    commands.push_back({std::string(program->name), program_path(program->name), false, true});
  const std::string sorttest = program_path("sorttest");
  commands.push_back({"sorttest", sorttest, true, true});
  for (const char* command : {"list", "compare"})
    commands.push_back({std::string("sorttest ") + command, sorttest + " " + command, false, false});
  for (const char* command : {"run", "race", "help"})
    commands.push_back({std::string("sorttest ") + command, sorttest + " " + command, true, true});
  commands.push_back({"sorttest run selsort", sorttest + " run selsort", false, true});
  commands.push_back({"sortcompare", std::string(SORTTEST_TOOL_DIR "/sortcompare"), false, false});
  return commands;
}

Outcome run(const Command& command, const std::string& arguments, const std::string& output = "") {
  const std::string err_path = temp_path("conventions.err");
  Outcome outcome;
  outcome.code =
      run_command(command.invoke + " " + arguments + " </dev/null 2>" + err_path + " " + output, outcome.out);
  outcome.err = read_file(err_path);
  std::remove(err_path.c_str());
  return outcome;
}

bool one_line(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

// An error of the command's: one line on standard error, nothing on standard output, exit 2.
void expect_refused(const Outcome& outcome) {
  EXPECT_EQ(outcome.code, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_TRUE(one_line(outcome.err)) << outcome.err;
}

TEST(Conventions, EveryCommandKeepsThemAlike) {
  for (const Command& command : every_command()) {
    SCOPED_TRACE(command.line);
    const Outcome help = run(command, "--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: ")) << help.out;
    EXPECT_EQ(help.err, "");
    // The help tells how to end what the command runs.
    EXPECT_EQ(help.out.find("Ctrl+C") != std::string::npos, command.watched);
    const Outcome version = run(command, "--version");
    EXPECT_EQ(version.code, 0);
    const std::string named = command.line.ends_with(" selsort") ? "selsort" : command.line;
    EXPECT_EQ(version.out, named + " (sorttest) 1.0.0\n");

    // Short options alone and bundled, "--" after the options.
    for (const char* same_help : {"-h", "-hV", "-Vh", "--help --"})
      EXPECT_EQ(run(command, same_help).out, help.out) << same_help;
    EXPECT_EQ(run(command, "-V").out, version.out);

    // Neither can be written into a full device: exit 1 with the reason.
    for (const char* asked : {"--help", "--version"}) {
      const Outcome full = run(command, asked, ">/dev/full");
      EXPECT_EQ(full.code, 1) << asked;
      EXPECT_TRUE(one_line(full.err)) << asked << ": " << full.err;
    }

    // An unknown option: one line naming it, and the option meant when it is near one.
    const Outcome unknown = run(command, "--frobnicate");
    expect_refused(unknown);
    EXPECT_NE(unknown.err.find("--frobnicate: unknown option"), std::string::npos) << unknown.err;
    EXPECT_EQ(unknown.err.find("did you mean"), std::string::npos) << unknown.err;
    const Outcome near = run(command, "--hlep");
    expect_refused(near);
    EXPECT_NE(near.err.find("did you mean '--help'?"), std::string::npos) << near.err;
    expect_refused(run(command, "-x"));

    // After "--" an option is an operand: a command without operands refuses it, one that
    // takes names finds no such name; a far-off name gets no suggestion.
    const std::pair<const char*, bool> operands[] = {{"-- --help", false}, {"-- bogus", true}, {"zzzzzz", true}};
    for (const auto& [operand, far] : operands) {
      SCOPED_TRACE(operand);
      const Outcome refused = run(command, operand);
      expect_refused(refused);
      EXPECT_EQ(refused.err.find("unknown option"), std::string::npos) << refused.err;
      EXPECT_EQ(refused.err.find("unexpected argument") != std::string::npos, !command.takes_names) << refused.err;
      EXPECT_FALSE(far && refused.err.find("did you mean") != std::string::npos) << refused.err;
    }
  }
}

TEST(Conventions, DoubleDashEndsTheOptionsBeforeACommandOrAName) {
  const Command sorttest{"sorttest", program_path("sorttest"), true, true};
  EXPECT_EQ(run(sorttest, "-- list").out, run(sorttest, "list").out);
  const Outcome through = run(sorttest, "run -- selsort --time 10:00:00.00");
  EXPECT_EQ(through.code, 0) << through.err;
  const Command selsort{"selsort", program_path("selsort"), false, true};
  EXPECT_EQ(through.out, run(selsort, "--time 10:00:00.00").out);
}

}  // namespace
}  // namespace sorttest::testing
