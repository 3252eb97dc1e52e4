// The printed times are the project's headline: each program's whole headless transcript and
// the emulated cycles of each timed phase, pinned in the programs' facts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/host/fixtures.h"
#include "support/program/program_facts.h"

namespace sorttest::testing {
namespace {

class PrintedTimes : public ::testing::TestWithParam<ProgramFacts> {};

TEST_P(PrintedTimes, TranscriptAndPhaseCyclesArePinned) {
  const ProgramFacts& run = GetParam();
  const std::string json_path = temp_path("stats.json");
  std::string out;
  ASSERT_EQ(run_program(run.description->name, "--display=none --time 10:00:00.00 --stats=" + json_path, out), 0);
  EXPECT_EQ(out, run.transcript);
  const auto json = parse_json(read_file(json_path));
  ASSERT_FALSE(json.is_discarded()) << read_file(json_path);
  std::vector<std::uint64_t> cycles;
  for (const auto& phase : json.at("phases")) cycles.push_back(phase.at("emulated_cycles").get<std::uint64_t>());
  std::vector<std::uint64_t> pinned;
  for (const PhaseFacts& phase : run.phases) pinned.push_back(phase.emulated_cycles);
  EXPECT_EQ(cycles, pinned);
}

INSTANTIATE_TEST_SUITE_P(All, PrintedTimes, ::testing::ValuesIn(PROGRAM_FACTS),
                         [](const auto& param_info) { return std::string(param_info.param.description->name); });

}  // namespace
}  // namespace sorttest::testing
