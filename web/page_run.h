#pragma once
#include <cmath>
#include <cstdint>
#include <string>

#include "host/run/history.h"
#include "host/run/program_run.h"
#include "host/run/run_marks.h"
#include "host/show/program_show.h"
#include "page_show.h"
#include "page_sound.h"
#include "program/driver.h"
#include "program/pause_capture.h"
#include "program/stats.h"

namespace web {

// One program on the page, shown as the native screens show it (see pc::ProgramShow): a wait
// for a key returns to the page, which types the key when the person watching does (or at
// once, with automatic keys). A run at max whose waits are answered at once has nothing to
// show before its end and nothing to seek in before it is over: it runs to its end in its first
// frame, on the page's own turn, keeping no history.
class PageRun final : public PageShow, public pc::Screen {
 public:
  PageRun(const sorttest::ProgramDescription& program, std::uint64_t start_micros, double speed, bool automatic_keys,
          const sorttest::Input& input = {}, pc::Highlighting highlight = pc::Highlighting::Off);
  // A program not at its end is unwound while the show that reads its comparisons is still there.
  ~PageRun() override { run_.end(); }

  // Whether a run at `speed` runs to its end in its first frame.
  static bool runs_at_once(double speed, bool automatic_keys) { return std::isinf(speed) && automatic_keys; }

  // Measures each phase's work on a headless run of the same program first, for the status
  // line's progress.
  void measure_progress();

  void animation_frame(pc::WallTime budget = BUDGET) override;
  State state() const override;
  std::string status_text() const override;
  std::string transcript() const override { return transcript_; }
  int width() const override { return pc::VideoMemory::WIDTH; }
  int height() const override { return pc::VideoMemory::HEIGHT; }

  pc::Timeline timeline() const override;
  std::uint64_t shown_cycles() const override { return show_.shown_cycles(); }
  std::uint64_t live_cycles() const override { return show_.live_cycles(); }
  PageSound* sound() override { return &sound_; }

  // The machine's side.
  void console_byte(std::uint8_t code) override { transcript_.push_back(static_cast<char>(code)); }
  // Never called: the run stops at each wait for a key and hands it to the page.
  void wait_for_key(pc::Machine&) override {}

 private:
  pc::Show& show() override { return show_; }
  const pc::Show& show() const override { return show_; }
  std::vector<std::string> help_lines() const override { return show_.help(); }
  // The video memory, and once the run is over, the last pause's (the program leaves graphics
  // mode at its end).
  void draw(pc::Phosphor colour, std::vector<std::uint8_t>& rgba) override;
  bool finished() const { return show_.ended(); }
  void run_at_once();

  const sorttest::ProgramDescription& program_;
  sorttest::Input input_;
  std::uint64_t start_micros_;
  pc::ProgramRun run_{*this};
  pc::History history_;
  pc::ProgramShow show_;
  pc::PauseCapture capture_;
  PageSound sound_{run_.machine(), [this] { return speed(); }};
  std::string transcript_;
  bool at_once_;
  pc::RunMarks marks_;  // a run at once's, which keeps no history
  std::vector<sorttest::BarWatcher*> watchers_;
  std::vector<sorttest::CompareWatcher*> compare_watchers_;  // a watched run's: the latest comparison's keeper
};

}  // namespace web
