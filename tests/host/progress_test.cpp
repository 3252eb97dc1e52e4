// A watched run's progress: each phase's percentage and time left, from the plan of the same
// run made headless first, seen on a fake wall clock, and the status line that shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <string>
#include <vector>

#include "host/run/moment.h"
#include "host/screens/pacing.h"
#include "host/screens/terminal_picture.h"
#include "host/session.h"
#include "program/catalogue.h"
#include "program/phases.h"
#include "support/host/fixtures.h"
#include "support/host/watching.h"

namespace sorttest::testing {
namespace {

// One shown status: the phase's progress as the status tells it, and whether at a pause.
struct Seen {
  int percent;  // -1 for none
  std::string left;
  bool at_pause;
  std::string phase;
};

// A host that answers every pause with Enter after a while, on a clock that moves only as the
// pacing waits, and keeps each status shown.
class PlanWatcher final : public pc::Presenter {
 public:
  explicit PlanWatcher(std::vector<Seen>& seen) : seen_(seen) {}
  void show(const pc::Machine&, const pc::Status& status) override {
    const int percent = status.progress.empty() ? -1 : std::stoi(status.progress);
    seen_.push_back({percent, status.left, !status.prompt.empty(), std::string(status.phase)});
    at_pause_ = !status.prompt.empty();
  }
  void listen(pc::WallTime deadline, std::vector<pc::Input>& inputs) override {
    now_ = std::max(now_, deadline);
    // Waited a second at each pause, during which the clock runs on.
    if (at_pause_ && now_ - paused_since_ >= std::chrono::seconds(1)) {
      inputs.push_back({pc::Input::Kind::Character, pc::Keyboard::ENTER});
      at_pause_ = false;
    }
    if (!at_pause_) paused_since_ = now_;
  }
  pc::WallTime now() const override { return now_; }

 private:
  std::vector<Seen>& seen_;
  pc::WallTime now_{};
  pc::WallTime paused_since_{};
  bool at_pause_ = false;
};

// The seconds of a time left, "1:02:03 left".
int seconds_in(const std::string& left) {
  int seconds = 0;
  for (std::size_t at = 0; at < left.size() && std::isdigit(static_cast<unsigned char>(left[at]));
       at = left.find_first_not_of("0123456789", at) + 1)
    seconds = seconds * 60 + std::stoi(left.substr(at));
  return seconds;
}

struct ProgressCase {
  const ProgramDescription* program;
  const char* input;
  const char* speed;
};

class Progress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(Progress, RisesFromZeroToAHundredThroughEachPhaseAndTheTimeLeftFalls) {
  const ProgressCase& c = GetParam();
  std::vector<Seen> seen;
  const std::vector<std::string_view> args{"--time", "10:00:00.00", "--input", c.input, "--speed", c.speed};
  const int code = pc::run_session(*c.program, args, [&](const pc::Settings& settings, std::string&) {
    auto screen = std::make_unique<pc::PacedScreen>(std::make_unique<PlanWatcher>(seen), std::string(c.program->name),
                                                    c.program->name, settings.speed);
    screen->plan(pc::measure_run(*c.program, *settings.start_micros, settings.clock, settings.input).pause_cycles);
    return screen;
  });
  ASSERT_EQ(code, 0);
  // The frames of each phase, up to and with its pause, which names the phase that ended.
  std::vector<std::vector<Seen>> phases(1);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    if (i > 0 && seen[i - 1].at_pause && (!seen[i].at_pause || seen[i].phase != seen[i - 1].phase))
      phases.emplace_back();
    phases.back().push_back(seen[i]);
  }
  // After the last pause the program only ends, with no phase to tell.
  if (phases.back().front().percent < 0) {
    for (const Seen& after : phases.back()) EXPECT_EQ(after.percent, -1);
    phases.pop_back();
  }
  const bool paced = std::string(c.speed) != "max";
  ASSERT_EQ(phases.size(), phases_of(c.program->name).size() - 1);
  for (std::size_t p = 0; p < phases.size(); ++p) {
    SCOPED_TRACE("phase " + std::to_string(p));
    const std::vector<Seen>& frames = phases[p];
    ASSERT_GE(frames.size(), 2u);
    // A later phase's first frame is the one after its pause; the generation is charged in one
    // piece, and done by the first frame. At max the fake clock stands still between pauses,
    // so no frame is due before a phase's end.
    if (p > 0 && paced) {
      EXPECT_LE(frames.front().percent, 2);
      EXPECT_GE(frames.front().percent, 0);
    }
    for (std::size_t i = 0; i < frames.size(); ++i) {
      if (i > 0) {
        EXPECT_GE(frames[i].percent, frames[i - 1].percent) << i;
      }
      // Time is left until the phase's work is all done, none at max, which has no pace.
      EXPECT_EQ(frames[i].left.empty(), frames[i].percent == 100 || !paced) << i;
      if (i > 0 && !frames[i].left.empty() && !frames[i - 1].left.empty()) {
        EXPECT_LE(seconds_in(frames[i].left), seconds_in(frames[i - 1].left)) << i;
      }
    }
    EXPECT_TRUE(frames.back().at_pause);
    EXPECT_EQ(frames.back().percent, 100);
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, Progress,
                         ::testing::Values(ProgressCase{&SELSORT, "original", "1"},
                                           ProgressCase{&HEAPSRT2, "original", "2"},
                                           ProgressCase{&INSSORT, "sorted", "1/2"},
                                           ProgressCase{&QUIKSORT, "reversed", "max"}),
                         [](const ::testing::TestParamInfo<ProgressCase>& p) {
                           const std::string input = p.param.input;
                           return std::string(p.param.program->name) +
                                  (input == "original" ? "" : "_" + input.substr(0, input.find("-"))) +
                                  (std::string(p.param.speed) == "max" ? "_max" : "");
                         });

TEST(ProgressText, TheTimeLeftIsMinutesAndSecondsRoundedUp) {
  using namespace std::chrono_literals;
  const std::pair<pc::WallTime, const char*> cases[] = {
      {1ms, "0:01"}, {7s, "0:07"}, {414s + 370ms, "6:55"}, {3723s, "1:02:03"}, {0s, "0:00"}};
  for (const auto& [left, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(pc::time_left_text(left), text);
  }
}

TEST(ProgressText, TheTimeLeftDropsBeforeThePercentageAndBothBeforeThePhaseAndThePrompt) {
  pc::Status status{"inssort", "1x", false, {"10:00:05.74", "comparisons 1234"}, "sorting", "press a key"};
  status.progress = "37%";
  status.left = "4:21 left";
  const std::pair<std::size_t, const char*> cases[] = {
      {200, "inssort - speed 1x - 10:00:05.74 - sorting - press a key - 37% - 4:21 left - comparisons 1234"},
      {90, "inssort - speed 1x - 10:00:05.74 - sorting - press a key - 37% - 4:21 left"},
      {65, "inssort - speed 1x - sorting - press a key - 37% - 4:21 left"},
      {52, "inssort - speed 1x - sorting - press a key - 37%"},
      {45, "inssort - speed 1x - sorting - press a key"},
      {35, "inssort - speed 1x - press a key"},
  };
  for (const auto& [width, text] : cases) {
    SCOPED_TRACE(width);
    EXPECT_EQ(pc::status_text(status, width, " - "), text);
  }
}

// The progress bar of the terminal's status line, where the line has room for it.
TEST(ProgressText, TheTerminalDrawsTheProgressAsABarWhereThereIsRoom) {
  pc::Status status{"selsort", "1x", false, {"10:00:05.74"}, "sorting"};
  status.progress = "25%";
  status.done = 0.25;
  struct Case {
    int columns;
    int heavy, light;  // the bar's cells: done, and still to do
  };
  for (const Case& c : {Case{80, 4, 13}, Case{100, 9, 28}, Case{132, 4, 14}, Case{200, 10, 30}}) {
    SCOPED_TRACE(c.columns);
    std::string out, drawn;
    pc::append_status_line(out, status, c.columns, 24, drawn, "");
    const auto count = [&](const char* cell) {
      int n = 0;
      for (std::size_t at = drawn.find(cell); at != std::string::npos; at = drawn.find(cell, at + 1)) ++n;
      return n;
    };
    EXPECT_EQ(count("\u2501"), c.heavy) << drawn;
    EXPECT_EQ(count("\u2500"), c.light) << drawn;
    // As wide as the terminal, in cells: each bar cell is three bytes.
    EXPECT_EQ(drawn.size() - 2 * static_cast<std::size_t>(c.heavy + c.light), static_cast<std::size_t>(c.columns));
    EXPECT_NE(drawn.find("sorting   25%"), std::string::npos) << drawn;
  }
}

// The last line of a capture: the status line.
std::string status_line(const std::string& capture) {
  std::string text = capture;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text.substr(text.rfind('\n') + 1);
}

TEST(Progress, InTmuxThePercentageRisesThroughTheSortToAHundredAndNoFigureIsCut) {
  SORTTEST_NEEDS(have_tool("tmux"), "tmux is not installed");
  // The sort's fields, each whole: its percentage, and its time left while there is some.
  static const std::regex SORTING(R"(   sorting   (\d+)%(?:   (\d+):(\d\d) left)?   )");
  for (auto [columns, rows] : {std::pair{80, 24}, {132, 40}}) {
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
    TerminalRun run("selsort", "--display=terminal --speed=2 --time 10:00:00.00");
    run.pane().resize(columns, rows);
    for (const char* pause : {"generating   press a key   100%", "drawing   press a key   100%"}) {
      ASSERT_TRUE(run.shows(pause)) << run.pane().capture();
      run.pane().send_keys("Enter");
    }
    std::vector<int> percents;
    std::string line;
    ASSERT_TRUE(eventually([&] {
      line = status_line(run.pane().capture());
      std::smatch m;
      if (std::regex_search(line, m, SORTING)) {
        percents.push_back(std::stoi(m[1]));
        EXPECT_EQ(m[2].matched, percents.back() < 100) << line;
        EXPECT_TRUE(line.ends_with("F1 help")) << line;
      }
      return line.find("done   press a key   100%") != std::string::npos;
    })) << line;
    ASSERT_GE(percents.size(), 10u);
    EXPECT_LE(percents.front(), 10);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    run.pane().send_keys("Enter");
    EXPECT_EQ(run.exit_code(), 0);
  }
}

}  // namespace
}  // namespace sorttest::testing
