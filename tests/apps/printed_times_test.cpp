// The printed times are the project's headline: each program's whole headless transcript and
// the emulated cycles of each timed phase, pinned. A change to the cost model moves them, and
// whoever changes a cost updates this table on purpose.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/host/fixtures.h"

namespace sorttest::testing {
namespace {

struct PinnedRun {
  const char* program;
  const char* transcript;             // with --time 10:00:00.00, every byte
  std::vector<std::uint64_t> cycles;  // --stats=FILE's emulated_cycles, phase by phase
};

std::ostream& operator<<(std::ostream& out, const PinnedRun& run) { return out << run.program; }

const PinnedRun PINNED[] = {
    {"selsort",
     " Sorting test and diagnose program.  Testing Selection sort.\r\n\r\n\r\r"
     " 10:00:16.68\r\n 10:00:04.03\r\n  0:00:12.65\r\n\r\n finis.\r\n\r",
     {60374701}},
    {"inssort",
     " Sorting test and diagnose program.  Testing Insertion sort.\r\n\r\n\r\r"
     " 10:06:58.40\r\n 10:00:04.03\r\n  0:06:54.37\r\n\r\n finis.\r\n\r",
     {1977675942}},
    {"shlsort",
     " Sorting test and diagnose program.  Testing Shell sort.\r\n\r\n\r\r"
     " 10:00:49.71\r\n 10:00:04.03\r\n  0:00:45.68\r\n\r\n finis.\r\n\r",
     {218011351}},
    {"heapsort",
     " Sorting test and diagnose program.  Testing HEAP_INIT and HEAP_SORT.\r\n\r\r\r"
     " 10:00:04.04\r\n 10:00:10.42\r\n  0:00:06.38\r\n\r\n"
     " 10:00:50.67\r\n 10:00:10.42\r\n  0:00:40.25\r\n\r\n finis.\r\n\r",
     {30467285, 192100794}},
    {"heapsrt2",
     " Sorting test and diagnose program.  Testing HeapInit2 and HEAP_SORT2.\r\n\r\r\r"
     " 10:00:04.04\r\n 10:00:07.93\r\n  0:00:03.89\r\n\r\n"
     " 10:00:34.58\r\n 10:00:07.93\r\n  0:00:26.65\r\n\r\n finis.\r\n\r",
     {18575485, 127159894}},
    {"heapsrt4",
     " Sorting test and diagnose program. Testing HEAP_INIT4 and HEAP_SORT4.\r\n\r\r\r"
     " 10:00:04.04\r\n 10:00:06.60\r\n  0:00:02.56\r\n\r\n"
     " 10:00:31.23\r\n 10:00:06.60\r\n  0:00:24.63\r\n\r\n finis.\r\n\r",
     {12206212, 117570019}},
    {"heapsrt5",
     " Sorting test and diagnose program. Testing HEAP_INIT5 and HEAP_SORT5.\r\n\r\r\r"
     " 10:00:04.04\r\n 10:00:05.52\r\n  0:00:01.48\r\n\r\n"
     " 10:00:23.92\r\n 10:00:05.52\r\n  0:00:18.40\r\n\r\n finis.\r\n\r",
     {7072452, 87809759}},
    {"quiksort",
     " Sorting test and diagnose program.  Testing QuickSort.\r\n\r\n\r\r"
     " 10:00:15.99\r\n 10:00:04.03\r\n  0:00:11.96\r\n\r\n finis.\r\n\r",
     {57062054}},
    {"sngsort",
     " Sorting test and diagnose program.  Testing Singleton sort.\r\n\r\n\r\r"
     " 10:00:18.27\r\n 10:00:04.03\r\n  0:00:14.24\r\n\r\n finis.\r\n\r",
     {67962385}},
    {"dstsort",
     " Sorting test and diagnose program.  Testing Distribution sort.\r\n\r\n\r\r"
     " 10:00:13.28\r\n 10:00:04.04\r\n  0:00:09.24\r\n\r\n finis.\r\n\r",
     {44096665}},
};

class PrintedTimes : public ::testing::TestWithParam<PinnedRun> {};

TEST_P(PrintedTimes, TranscriptAndPhaseCyclesArePinned) {
  const PinnedRun& run = GetParam();
  const std::string json_path = temp_path("stats.json");
  std::string out;
  ASSERT_EQ(run_program(run.program, "--display=none --time 10:00:00.00 --stats=" + json_path, out), 0);
  EXPECT_EQ(out, run.transcript);
  const auto json = parse_json(read_file(json_path));
  ASSERT_FALSE(json.is_discarded()) << read_file(json_path);
  std::vector<std::uint64_t> cycles;
  for (const auto& phase : json.at("phases")) cycles.push_back(phase.at("emulated_cycles").get<std::uint64_t>());
  EXPECT_EQ(cycles, run.cycles);
}

INSTANTIATE_TEST_SUITE_P(All, PrintedTimes, ::testing::ValuesIn(PINNED),
                         [](const auto& param_info) { return std::string(param_info.param.program); });

}  // namespace
}  // namespace sorttest::testing
