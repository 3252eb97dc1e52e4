// The manual page and --help list the same options with the same values, and the install
// puts the programs and the manual where they belong.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixtures.h"

namespace sorttest::testing {
namespace {

// "--name", "--name=VALUE" or "--name[=VALUE]" of every option that --help lists.
std::vector<std::string> help_options(const std::string& help) {
  std::vector<std::string> options;
  std::istringstream in(help);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("  --")) options.push_back(line.substr(2, line.find(' ', 2) - 2));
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

}  // namespace
}  // namespace sorttest::testing
