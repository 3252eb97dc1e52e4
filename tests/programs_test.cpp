// The programs end to end, as built executables: transcript, trace and determinism.
#include <gtest/gtest.h>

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

// " HH:MM:SS.hh" with the hour's tens digit blank when 0.
bool is_time_line(const std::string& line) {
  static constexpr std::string_view FORM = " h9:59:59.99";  // h: blank, 1 or 2; 9 and 5: up to
  if (line.size() != FORM.size()) return false;
  for (std::size_t i = 0; i < FORM.size(); ++i) {
    const char want = FORM[i];
    const char got = line[i];
    const bool ok = want == 'h'   ? (got == ' ' || got == '1' || got == '2')
                    : want == '9' ? (got >= '0' && got <= '9')
                    : want == '5' ? (got >= '0' && got <= '5')
                                  : got == want;
    if (!ok) return false;
  }
  return true;
}

TEST_P(Programs, TranscriptHeadless) {
  const ProgramCase& c = GetParam();
  std::string out;
  ASSERT_EQ(run_program(c.program, "--display=none --time 10:00:00.00", out), 0);
  // The title and the two halves of the test name, then the echoed Enter of each pause before
  // the report; the report's rows; " finis." and the last pause's Enter.
  const std::string head = std::string(" Sorting test and diagnose program.") + c.first_half + c.second_half + "\r\r" +
                           (c.heap ? "\r" : "");
  const std::string tail = "\r\n finis.\r\n\r";
  ASSERT_TRUE(out.starts_with(head)) << out;
  ASSERT_TRUE(out.ends_with(tail)) << out;
  ASSERT_GE(out.size(), head.size() + tail.size());
  const std::string report = out.substr(head.size(), out.size() - head.size() - tail.size());
  std::vector<std::string> rows;
  for (std::size_t at = 0, end; (end = report.find("\r\n", at)) != std::string::npos; at = end + 2)
    rows.push_back(report.substr(at, end - at));
  ASSERT_TRUE(report.ends_with("\r\n")) << report;  // nothing after the last row
  if (c.heap) {
    ASSERT_EQ(rows.size(), 7u) << report;
    EXPECT_EQ(rows[3], "");  // one empty row between the groups
    rows.erase(rows.begin() + 3);
  } else {
    ASSERT_EQ(rows.size(), 3u) << report;
  }
  for (const auto& row : rows) EXPECT_TRUE(is_time_line(row)) << row;
  if (c.heap) {
    expect_group(rows[0], rows[1], rows[2], true);
    expect_group(rows[3], rows[4], rows[5], false);
  } else {
    expect_group(rows[0], rows[1], rows[2], false);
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
