// The manual page, --help and the bash completion offer the same options with the same values.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/host/fixtures.h"
#include "support/host/watching.h"

namespace sorttest::testing {
namespace {

// "--name", "--name=VALUE", "--name[=VALUE]" or "-n, --name" of every option that --help lists.
std::vector<std::string> help_options(const std::string& help) {
  std::vector<std::string> options;
  std::istringstream in(help);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("  -")) {
      // The tag ends at the first blank after its long name ("-h, --help" has one inside).
      const std::size_t long_name = line.starts_with("  --") ? 2 : line.find("--");
      options.push_back(line.substr(2, line.find(' ', long_name) - 2));
    }
  std::sort(options.begin(), options.end());
  return options;
}

// The same from the manual: the tag line after each .TP in the OPTIONS section, with the
// font changes and escaped hyphens taken out.
std::vector<std::string> manual_options(const std::string& manual) {
  std::vector<std::string> options;
  std::istringstream in(manual);
  bool in_options = false, tag_next = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(".SH")) in_options = line == ".SH OPTIONS";
    if (!in_options) continue;
    if (tag_next) {
      line = std::regex_replace(line, std::regex(R"(\\f[BIRP])"), "");
      options.push_back(std::regex_replace(line, std::regex(R"(\\-)"), "-"));
    }
    tag_next = line == ".TP";
  }
  std::sort(options.begin(), options.end());
  return options;
}

TEST(Manual, ListsTheOptionsOfHelp) {
  std::string help;
  ASSERT_EQ(run_program("selsort", "--help", help), 0);
  const auto from_help = help_options(help);
  ASSERT_GE(from_help.size(), 9u) << help;
  EXPECT_EQ(manual_options(read_file(SORTTEST_SOURCE_DIR "/docs/sorttest.1")), from_help);
}

// What bash offers for a command line typed up to its end: a non-interactive bash with the
// completion sourced and an empty PATH, so that no command can be run, the function `complete
// -p` names for the command (or for its name after the last "/", as bash looks up a path)
// called as bash calls it: COMP_LINE and COMP_POINT, and COMP_WORDS and COMP_CWORD split at
// blanks, with "=" and ":" words of their own, as COMP_WORDBREAKS has them.
std::vector<std::string> completions(const std::string& line) {
  const std::string script = "source " SORTTEST_COMPLETION "\nCOMP_LINE=" + quoted(line) + R"(
command=${COMP_LINE%% *}
spec=$(complete -p "$command" 2>/dev/null || complete -p "${command##*/}") || exit 3
function=${spec#*-F }
COMP_POINT=${#COMP_LINE}
split=${COMP_LINE//=/ = }
read -ra COMP_WORDS <<<"${split//:/ : }"
[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
"${function%% *}" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}")";
  std::string out;
  EXPECT_EQ(shell("PATH= /bin/bash -c " + quoted(script), &out), 0);
  std::vector<std::string> offered;
  std::istringstream in(out);
  for (std::string word; std::getline(in, word);)
    if (!word.empty()) offered.push_back(word);
  std::sort(offered.begin(), offered.end());
  return offered;
}

TEST(Completion, NamesCommandsAndValues) {
  using Words = std::vector<std::string>;
  struct Case {
    const char* line;
    Words offered;  // sorted
  };
  const Words displays{"none", "terminal", "window"};
  const Case cases[] = {
      {"sorttest run q", {"quiksort"}},
      {"sorttest run heapso", {"heapsort"}},
      {"sorttest run heapsr", {"heapsrt2", "heapsrt4", "heapsrt5"}},
      {"sorttest help s", {"selsort", "shlsort", "sngsort"}},
      {"sorttest ", {"--help", "--version", "compare", "help", "list", "race", "run"}},
      {"sorttest race selsort q", {"quiksort"}},
      {"sorttest race selsort --scr", {"--screenshot-at=", "--screenshot="}},
      {"sorttest race --rec", {"--record="}},
      {"sorttest list -", {"--help", "--json", "--version"}},
      {"/opt/sorttest/bin/selsort --disp", {"--display="}},
      {"bin/sorttest run quiksort --colour=a", {"amber"}},
      {"sorttest compare --sh", {"--sheet="}},
      {"selsort --display=", displays},
      {"heapsrt4 --display ", displays},
      {"sorttest run dstsort --display=", displays},
      {"selsort --display=t", {"terminal"}},
      {"quiksort --colour=", {"amber", "green", "white"}},
      {"selsort --clock=", {"emulated", "host", "ticks"}},
      {"selsort --sp", {"--speed="}},
      {"selsort --input=s", {"sorted"}},
      {"selsort --time=", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(completions(c.line), c.offered);
  }
  const Words speeds = completions("inssort --speed=");
  for (const char* speed : {"max", "1/4", "2"})
    EXPECT_NE(std::find(speeds.begin(), speeds.end(), speed), speeds.end()) << speed;
}

TEST(Completion, OffersTheOptionsOfHelp) {
  std::string help;
  ASSERT_EQ(run_program("selsort", "--help", help), 0);
  // "--stats[=FILE]" is offered as "--stats" and "--stats=", "--time=HH:MM:SS.hh" as "--time=".
  std::vector<std::string> expected;
  for (std::string option : help_options(help)) {
    if (!option.starts_with("--")) option.erase(0, option.find("--"));  // "-h, --help" is offered as --help
    const auto value = option.find_first_of("[=");
    if (value == std::string::npos || option[value] == '[') expected.push_back(option.substr(0, value));
    if (value != std::string::npos) expected.push_back(option.substr(0, value) + "=");
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(completions("selsort --"), expected);
  EXPECT_EQ(completions("sorttest run shlsort --"), expected);
}

}  // namespace
}  // namespace sorttest::testing
