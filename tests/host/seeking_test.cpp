// Seeking while paused, as a person does it in a terminal: steps back and forward through the
// redraws, the start of a phase, and playing on to the same end as a run never seeked.
#include <gtest/gtest.h>

#include <string>

#include "support/host/fixtures.h"
#include "support/host/watching.h"

namespace sorttest::testing {
namespace {

// The status line, the last line of the pane.
std::string status_of(const std::string& capture) {
  std::string text = capture;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text.substr(text.rfind('\n') + 1);
}

// The number after `word` on the status line, or -1.
long number_after(const std::string& capture, const std::string& word) {
  const std::string status = status_of(capture);
  const auto at = status.find(word);
  return at == std::string::npos ? -1 : std::stol(status.substr(at + word.size()));
}

// The redraw number the status line shows for the moment.
long redraw_shown(const std::string& capture) { return number_after(capture, "redraw "); }

TEST(Seeking, StepsBackAndForwardPhaseStartAndPlayingOnInTmux) {
  SORTTEST_NEEDS(have_tool("tmux"), "tmux is not installed");
  const std::string trace = temp_path("seeked.trace");
  TerminalRun run("selsort", "--time 10:00:00.00 --trace " + trace);
  // Wide enough for the status line to show the counters beside the moment.
  run.pane().resize(160, 45);
  ASSERT_TRUE(run.shows("Testing Selection sort.")) << run.pane().capture();
  run.pane().send_keys("Enter");
  ASSERT_TRUE(run.lost("Testing Selection sort.")) << run.pane().capture();
  run.pane().send_keys("Enter");
  // Some way into the sort, paused.
  ASSERT_TRUE(eventually([&] { return number_after(run.pane().capture(), "redraws ") > 700; })) << run.pane().capture();
  run.pane().send_keys("F5");
  ASSERT_TRUE(run.shows("[sort]")) << run.pane().capture();
  const std::string before = run.pane().capture();
  const long live = redraw_shown(before);
  ASSERT_GT(live, 700);

  for (int i = 0; i < 10; ++i) run.pane().send_keys("Left");
  EXPECT_TRUE(run.shows("redraw " + std::to_string(live - 10) + " at")) << run.pane().capture();
  EXPECT_NE(run.pane().capture(), before);
  for (int i = 0; i < 10; ++i) run.pane().send_keys("Right");
  EXPECT_TRUE(eventually([&] { return run.pane().capture() == before; })) << run.pane().capture();

  // The start of the sort: the 638 redraws of the drawing done, none of the sort's yet.
  run.pane().send_keys("Home");
  EXPECT_TRUE(run.shows("redraw 638 at ")) << run.pane().capture();
  EXPECT_TRUE(run.shows(" generation drawing [sort]")) << run.pane().capture();
  // Again: the start of the drawing before it, no bar drawn.
  run.pane().send_keys("Home");
  EXPECT_TRUE(run.shows("redraw 0 at")) << run.pane().capture();
  EXPECT_TRUE(run.shows("[drawing]")) << run.pane().capture();

  // Played on from there, the recorded future and then the live run, to the same end.
  run.pane().send_keys("F10");
  run.pane().send_keys("F10");
  run.pane().send_keys("F5");
  ASSERT_TRUE(run.shows(" finis.")) << run.pane().capture();
  run.pane().send_keys("Enter");
  ASSERT_EQ(run.exit_code(), 0);

  std::string unseeked;
  const std::string plain_trace = temp_path("plain.trace");
  ASSERT_EQ(run_program("selsort", "--time 10:00:00.00 --trace " + plain_trace, unseeked), 0);
  EXPECT_EQ(read_file(trace), read_file(plain_trace));
  // The sort's elapsed time, which no wait and no pause enters, is printed as unseeked.
  EXPECT_NEAR(elapsed_seconds(run.pane().capture()), elapsed_seconds(unseeked), ELAPSED_ROUNDING)
      << run.pane().capture();
  std::remove(trace.c_str());
  std::remove(plain_trace.c_str());
}

}  // namespace
}  // namespace sorttest::testing
