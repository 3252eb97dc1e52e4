// The programs end to end, as built executables: transcript, trace and determinism.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "support/host/fixtures.h"
#include "support/program/program_facts.h"

namespace sorttest::testing {
namespace {

bool is_heap(const ProgramFacts& c) { return c.description->build != nullptr; }

// Bars plotted by the timed routines, in trace lines, and of them the heap build's.
std::uint64_t sort_redraws(const ProgramFacts& c) {
  std::uint64_t redraws = 0;
  for (const PhaseFacts& phase : c.phases) redraws += phase.redraws;
  return redraws;
}
std::uint64_t build_redraws(const ProgramFacts& c) { return is_heap(c) ? c.phases.front().redraws : 0; }

int hundredths(const std::string& line) {
  // " HH:MM:SS.hh" with the hour's tens digit possibly blank
  const int hours = (line[1] == ' ' ? 0 : line[1] - '0') * 10 + line[2] - '0';
  const int minutes = std::stoi(line.substr(4, 2));
  const int seconds = std::stoi(line.substr(7, 2));
  return ((hours * 60 + minutes) * 60 + seconds) * 100 + std::stoi(line.substr(10, 2));
}

// Checks a group of three time lines (first, second, elapsed) where elapsed is end - start.
void expect_group(const std::string& first, const std::string& second, const std::string& elapsed, bool start_first) {
  const int start = hundredths(start_first ? first : second);
  const int end = hundredths(start_first ? second : first);
  const int day = 24 * 60 * 60 * 100;
  EXPECT_EQ(hundredths(elapsed), ((end - start) % day + day) % day);
  EXPECT_GT(hundredths(elapsed), 0);
}

class Programs : public ::testing::TestWithParam<ProgramFacts> {};

// Whether `line` is a time line: " HH:MM:SS.hh" (the hour's tens digit blank when 0), CR LF.
bool is_time_line(const std::string& line) {
  const std::string shape = " 9d:5d:5d.dd\r\n";
  if (line.size() != shape.size() || line[1] == '0') return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const char c = line[i];
    const bool ok = shape[i] == 'd'   ? std::isdigit(static_cast<unsigned char>(c)) != 0
                    : shape[i] == '5' ? c >= '0' && c <= '5'
                    : shape[i] == '9' ? c == ' ' || c == '1' || c == '2'
                                      : c == shape[i];
    if (!ok) return false;
  }
  return true;
}

TEST_P(Programs, TranscriptHeadless) {
  const ProgramFacts& c = GetParam();
  std::string out;
  ASSERT_EQ(run_program(c.description->name, "--display=none --time 10:00:00.00", out), 0);
  // Up to the first time line: the banner, the test name's two prints and a carriage return at
  // each pause.
  const std::string transcript = c.transcript;
  const std::string prefix = transcript.substr(0, transcript.find(" 10:"));
  const std::string suffix = "\r\n finis.\r\n\r";
  constexpr std::size_t LINE = 14;
  const std::size_t groups = is_heap(c) ? 2 : 1;
  ASSERT_EQ(out.size(), prefix.size() + groups * 3 * LINE + (groups - 1) * 2 + suffix.size()) << out;
  EXPECT_EQ(out.substr(0, prefix.size()), prefix);
  EXPECT_EQ(out.substr(out.size() - suffix.size()), suffix);
  std::vector<std::string> times;
  for (std::size_t group = 0, at = prefix.size(); group < groups; ++group, at += 2) {
    for (int line = 0; line < 3; ++line, at += LINE) {
      times.push_back(out.substr(at, LINE));
      EXPECT_TRUE(is_time_line(times.back())) << times.back();
    }
    if (group + 1 < groups) {
      EXPECT_EQ(out.substr(at, 2), "\r\n");
    }
  }
  if (is_heap(c)) {
    expect_group(times[0], times[1], times[2], true);
    expect_group(times[3], times[4], times[5], false);
  } else {
    expect_group(times[0], times[1], times[2], false);
  }
  std::string again;
  ASSERT_EQ(run_program(c.description->name, "--display=none --time 10:00:00.00", again), 0);
  EXPECT_EQ(out, again);
}

std::vector<std::string> trace_lines(const ProgramFacts& c) {
  const std::string path = temp_path(std::string(c.description->name) + ".trace");
  std::string out;
  EXPECT_EQ(run_program(c.description->name, "--trace " + path, out), 0);
  const std::string trace = read_file(path);
  std::remove(path.c_str());
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = trace.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(trace.substr(at, end - at));
  return lines;
}

TEST_P(Programs, TraceHoldsPausesAndEveryRedraw) {
  const ProgramFacts& c = GetParam();
  const std::vector<std::string> lines = trace_lines(c);
  const std::size_t pauses = is_heap(c) ? 4 : 3;
  ASSERT_EQ(lines.size(), pauses + 638 + sort_redraws(c));
  EXPECT_EQ(lines[0], "pause");
  for (std::size_t i = 0; i < 638; ++i) EXPECT_TRUE(lines[1 + i].starts_with(std::to_string(639 - i) + " ")) << i;
  EXPECT_EQ(lines[639], "pause");
  if (is_heap(c)) {
    EXPECT_EQ(lines[640 + build_redraws(c)], "pause");  // between build and sort
  }
  EXPECT_EQ(lines.back(), "pause");
}

TEST_P(Programs, TraceRedrawsAreThoseOfTheRoutinesInOrder) {
  const ProgramFacts& c = GetParam();
  const std::vector<std::string> lines = trace_lines(c);
  std::vector<std::uint16_t> traced;
  for (std::size_t i = 640; i + 1 < lines.size(); ++i)
    if (lines[i] != "pause") traced.push_back(static_cast<std::uint16_t>(std::stoi(lines[i])));

  Testbed testbed(c.description->test_name_text);
  if (c.description->build != nullptr) c.description->build(testbed.w);
  c.description->sort(testbed.w);
  EXPECT_EQ(traced, testbed.plots.slots);
}

// Notes each bar plotted as a trace line would show it: the slot, then the first seven bytes
// of the record that the work area holds in that slot as its bar is drawn.
class DrawnRecords final : public BarWatcher {
 public:
  explicit DrawnRecords(const Testbed& testbed) : testbed_(testbed) {}
  void bar_plotted(std::uint16_t slot, const Record&) override {
    lines.push_back(std::to_string(slot) + " " + testbed_.record_text(slot));
  }
  std::vector<std::string> lines;

 private:
  const Testbed& testbed_;
};

TEST_P(Programs, TraceLinesShowTheSlotAndTheRecordsFirstSevenBytes) {
  const ProgramFacts& c = GetParam();
  const std::vector<std::string> lines = trace_lines(c);
  ASSERT_GT(lines.size(), 641u);
  // The fixed data, drawn from the right: record 639 "QC 0639" first, record 2 last.
  EXPECT_EQ(lines[1], "639 QC 0639");
  EXPECT_EQ(lines[2], "638 EU 0638");
  EXPECT_EQ(lines[638], "2 FC 0002");
  EXPECT_EQ(lines[640], c.first_timed_line);
  EXPECT_EQ(lines[lines.size() - 2], c.last_timed_line);

  std::vector<std::string> timed;
  for (std::size_t i = 640; i + 1 < lines.size(); ++i)
    if (lines[i] != "pause") timed.push_back(lines[i]);
  Testbed testbed(c.description->test_name_text);
  DrawnRecords drawn(testbed);
  testbed.w.bar_watchers.push_back(&drawn);
  if (c.description->build != nullptr) c.description->build(testbed.w);
  c.description->sort(testbed.w);
  EXPECT_EQ(timed, drawn.lines);
}

TEST_P(Programs, NoRedrawShowsASentinelOrSlot640) {
  // The sentinel and pivot stores are not shown, and slot 640 is never drawn.
  for (const std::string& line : trace_lines(GetParam())) {
    EXPECT_EQ(line.find("AA ----"), std::string::npos) << line;
    EXPECT_EQ(line.find("ZZ ++++"), std::string::npos) << line;
    EXPECT_FALSE(line.starts_with("640 ")) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(All, Programs, ::testing::ValuesIn(PROGRAM_FACTS),
                         [](const auto& param_info) { return std::string(param_info.param.description->name); });

}  // namespace
}  // namespace sorttest::testing
