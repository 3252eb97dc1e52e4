// --trace-compares: the comparisons a sort announces, written among the trace's lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "program/catalogue.h"
#include "support/host/fixtures.h"
#include "support/program/comparisons.h"

namespace sorttest::testing {
namespace {

TEST(Compares, TheTraceWritesAComparisonLineForEachAmongItsRedrawsAndPauses) {
  const std::string trace = temp_path("trace.txt");
  std::string output;
  ASSERT_EQ(run_program("quiksort", "--display=none --trace=" + trace + " --trace-compares", output), 0);
  const std::string with = read_file(trace);
  ASSERT_EQ(run_program("quiksort", "--display=none --trace=" + trace, output), 0);
  const std::string without = read_file(trace);
  std::istringstream lines(with);
  std::string line, others;
  std::uint64_t compares = 0, held = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("compare ", 0) != 0) {
      others += line + "\n";
      continue;
    }
    ++compares;
    if (line.find("held") != std::string::npos) ++held;
  }
  // Without the comparisons it is the trace of before, line for line.
  EXPECT_EQ(others, without);
  const Watched run = watch(QUIKSORT);
  EXPECT_EQ(compares, run.seen.size());
  EXPECT_GT(held, 0u);
  // Its first comparison is written as the scan made it.
  const std::string first =
      with.substr(with.find("compare "), with.find('\n', with.find("compare ")) - with.find("compare "));
  const Comparisons::Seen& made = run.seen.front();
  const auto name = [](std::uint16_t slot) { return slot == HELD_RECORD ? std::string("held") : std::to_string(slot); };
  EXPECT_EQ(first, "compare " + name(made.first) + " " + name(made.second));
  EXPECT_EQ(run_program("quiksort", "--display=none --trace-compares", output), 2);
}

}  // namespace
}  // namespace sorttest::testing
