// The printed times are the project's headline: each program's whole headless transcript and
// the emulated cycles of each timed phase, pinned. A change to the cost model moves them, and
// whoever changes a cost updates this table on purpose.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/json.h"

namespace sorttest::testing {
namespace {

struct PinnedRun {
  const char* program;
  const char* transcript;              // with --time 10:00:00.00, every byte
  std::vector<std::uint64_t> cycles;   // --stats=FILE's emulated_cycles, phase by phase
};

std::ostream& operator<<(std::ostream& out, const PinnedRun& run) { return out << run.program; }

const PinnedRun PINNED[] = {
    {"selsort",
     " Sorting test and diagnose program.  Testing Selection sort.\r\n\r\n\r\r"
     " 10:00:14.77\r\n 10:00:03.89\r\n  0:00:10.88\r\n\r\n finis.\r\n\r",
     {51921396}},
    {"inssort",
     " Sorting test and diagnose program.  Testing Insertion sort.\r\n\r\n\r\r"
     " 10:06:36.35\r\n 10:00:03.89\r\n  0:06:32.46\r\n\r\n finis.\r\n\r",
     {1873125752}},
    {"shlsort",
     " Sorting test and diagnose program.  Testing Shell sort.\r\n\r\n\r\r"
     " 10:00:47.17\r\n 10:00:03.88\r\n  0:00:43.29\r\n\r\n finis.\r\n\r",
     {206576436}},
    {"heapsort",
     " Sorting test and diagnose program.  Testing HEAP_INIT and HEAP_SORT.\r\n\r\r\r"
     " 10:00:03.89\r\n 10:00:09.94\r\n  0:00:06.05\r\n\r\n"
     " 10:00:48.09\r\n 10:00:09.94\r\n  0:00:38.15\r\n\r\n finis.\r\n\r",
     {28871930, 182041424}},
    {"heapsrt2",
     " Sorting test and diagnose program.  Testing HeapInit2 and HEAP_SORT2.\r\n\r\r\r"
     " 10:00:03.89\r\n 10:00:07.58\r\n  0:00:03.69\r\n\r\n"
     " 10:00:32.86\r\n 10:00:07.58\r\n  0:00:25.28\r\n\r\n finis.\r\n\r",
     {17606080, 120640424}},
    {"heapsrt4",
     " Sorting test and diagnose program. Testing HEAP_INIT4 and HEAP_SORT4.\r\n\r\r\r"
     " 10:00:03.89\r\n 10:00:06.32\r\n  0:00:02.43\r\n\r\n"
     " 10:00:29.67\r\n 10:00:06.32\r\n  0:00:23.35\r\n\r\n finis.\r\n\r",
     {11569992, 111447274}},
    {"heapsrt5",
     " Sorting test and diagnose program. Testing HEAP_INIT5 and HEAP_SORT5.\r\n\r\r\r"
     " 10:00:03.89\r\n 10:00:05.30\r\n  0:00:01.41\r\n\r\n"
     " 10:00:22.76\r\n 10:00:05.30\r\n  0:00:17.46\r\n\r\n finis.\r\n\r",
     {6706352, 83341684}},
    {"quiksort",
     " Sorting test and diagnose program.  Testing QuickSort.\r\n\r\n\r\r"
     " 10:00:15.22\r\n 10:00:03.88\r\n  0:00:11.34\r\n\r\n finis.\r\n\r",
     {54084494}},
    {"sngsort",
     " Sorting test and diagnose program.  Testing Singleton sort.\r\n\r\n\r\r"
     " 10:00:17.38\r\n 10:00:03.89\r\n  0:00:13.49\r\n\r\n finis.\r\n\r",
     {64379600}},
    {"dstsort",
     " Sorting test and diagnose program.  Testing Distribution sort.\r\n\r\n\r\r"
     " 10:00:12.63\r\n 10:00:03.89\r\n  0:00:08.74\r\n\r\n finis.\r\n\r",
     {41733340}},
};

class PrintedTimes : public ::testing::TestWithParam<PinnedRun> {};

TEST_P(PrintedTimes, TranscriptAndPhaseCyclesArePinned) {
  const PinnedRun& run = GetParam();
  const std::string json_path = temp_path("stats.json");
  std::string out;
  ASSERT_EQ(run_program(run.program, "--display=none --time 10:00:00.00 --stats=" + json_path, out), 0);
  EXPECT_EQ(out, run.transcript);
  const auto json = parse_json(read_file(json_path));
  ASSERT_TRUE(json.has_value()) << read_file(json_path);
  std::vector<std::uint64_t> cycles;
  for (const Json& phase : (*json)["phases"].items) cycles.push_back(phase["emulated_cycles"].whole().value_or(0));
  EXPECT_EQ(cycles, run.cycles);
}

INSTANTIATE_TEST_SUITE_P(All, PrintedTimes, ::testing::ValuesIn(PINNED),
                         [](const auto& param_info) { return std::string(param_info.param.program); });

}  // namespace
}  // namespace sorttest::testing
