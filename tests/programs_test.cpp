// The programs end to end, as built executables: transcript, trace and determinism.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "programs/descriptions.h"
#include "support/fixtures.h"

namespace sorttest::testing {
namespace {

struct ProgramCase {
  const char* program;
  const char* first_half;    // the test name up to its inner "$" (or all of it)
  const char* second_half;   // what the second print writes
  bool heap;                 // two timed phases
  std::size_t sort_redraws;  // bars plotted by the timed routines, in trace lines
  const ProgramDescription* description;
  std::size_t build_redraws = 0;  // of them, the heap build's
};

std::ostream& operator<<(std::ostream& out, const ProgramCase& c) { return out << c.program; }

const ProgramCase PROGRAMS[] = {
    {"selsort", "  Testing Selection sort.\r\n", "\r\n", false, 634 * 2, &SELSORT},
    {"inssort", "  Testing Insertion sort.\r\n", "\r\n", false, 101035, &INSSORT},
    {"shlsort", "  Testing Shell sort.\r\n", "\r\n", false, 11169, &SHLSORT},
    // A heap build's redraws are two per exchange: 780, 474, 311 and 179 exchanges.
    {"heapsort", "  Testing HEAP_INIT ", "and HEAP_SORT.\r\n", true, 11398, &HEAPSORT, 780 * 2},
    {"heapsrt2", "  Testing HeapInit2 ", "and HEAP_SORT2.\r\n", true, 7463, &HEAPSRT2, 474 * 2},
    {"heapsrt4", " Testing HEAP_INIT4 ", "and HEAP_SORT4.\r\n", true, 6610, &HEAPSRT4, 311 * 2},
    {"heapsrt5", " Testing HEAP_INIT5 ", "and HEAP_SORT5.\r\n", true, 4823, &HEAPSRT5, 179 * 2},
};

using Slots = std::vector<std::uint16_t>;

int hundredths(const std::string& line) {
  // " HH:MM:SS.hh" with the hour's tens digit possibly blank
  const int hours = (line[1] == ' ' ? 0 : line[1] - '0') * 10 + line[2] - '0';
  const int minutes = std::stoi(line.substr(4, 2));
  const int seconds = std::stoi(line.substr(7, 2));
  return ((hours * 60 + minutes) * 60 + seconds) * 100 + std::stoi(line.substr(10, 2));
}

// Checks a group of three time lines (first, second, elapsed) where elapsed is end - start.
void expect_group(const std::string& first, const std::string& second, const std::string& elapsed,
                  bool start_first) {
  const int start = hundredths(start_first ? first : second);
  const int end = hundredths(start_first ? second : first);
  const int day = 24 * 60 * 60 * 100;
  EXPECT_EQ(hundredths(elapsed), ((end - start) % day + day) % day);
  EXPECT_GT(hundredths(elapsed), 0);
}

class Programs : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(Programs, TranscriptHeadless) {
  const ProgramCase& c = GetParam();
  std::string out;
  ASSERT_EQ(run_program(c.program, "--display=none --time 10:00:00.00", out), 0);
  const std::string time = "( [ 12][0-9]:[0-5][0-9]:[0-5][0-9]\\.[0-9]{2})\r\n";
  std::string pattern = std::string(" Sorting test and diagnose program\\.") +
                        std::regex_replace(std::string(c.first_half) + c.second_half,
                                           std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                        "\r\r" + (c.heap ? "\r" : "") + time + time + time + (c.heap ? "\r\n" + time + time + time : "") +
                        "\r\n finis\\.\r\n\r";
  std::smatch m;
  ASSERT_TRUE(std::regex_match(out, m, std::regex(pattern))) << out;
  if (c.heap) {
    expect_group(m[1], m[2], m[3], true);
    expect_group(m[4], m[5], m[6], false);
  } else {
    expect_group(m[1], m[2], m[3], false);
  }
  std::string again;
  ASSERT_EQ(run_program(c.program, "--display=none --time 10:00:00.00", again), 0);
  EXPECT_EQ(out, again);
}

TEST_P(Programs, TraceHoldsPausesAndEveryRedraw) {
  const ProgramCase& c = GetParam();
  const std::string path = temp_path(std::string(c.program) + ".trace");
  std::string out;
  ASSERT_EQ(run_program(c.program, "--trace " + path, out), 0);
  const std::string trace = read_file(path);
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = trace.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(trace.substr(at, end - at));
  const std::size_t pauses = c.heap ? 4 : 3;
  ASSERT_EQ(lines.size(), pauses + 638 + c.sort_redraws);
  EXPECT_EQ(lines[0], "pause");
  for (std::size_t i = 0; i < 638; ++i) EXPECT_TRUE(lines[1 + i].starts_with(std::to_string(639 - i) + " ")) << i;
  EXPECT_EQ(lines[639], "pause");
  if (c.heap) {
    EXPECT_EQ(lines[640 + c.build_redraws], "pause");  // between build and sort
  }
  EXPECT_EQ(lines.back(), "pause");

  // The timed redraws are exactly the routines' own, in their order.
  Bench bench;
  Slots expected;
  if (c.heap) {
    c.description->build(bench.w);
    expected = bench.plots.slots;
    bench.plots.slots.clear();
  }
  c.description->sort(bench.w);
  Slots traced;
  for (std::size_t i = 640; i + 1 < lines.size(); ++i)
    if (lines[i] != "pause") traced.push_back(static_cast<std::uint16_t>(std::stoul(lines[i])));
  expected.insert(expected.end(), bench.plots.slots.begin(), bench.plots.slots.end());
  EXPECT_EQ(traced, expected);
  std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(All, Programs, ::testing::ValuesIn(PROGRAMS),
                         [](const auto& param_info) { return std::string(param_info.param.program); });

}  // namespace
}  // namespace sorttest::testing
