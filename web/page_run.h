#pragma once
#include <cmath>
#include <cstdint>
#include <string>

#include "host/run/history.h"
#include "host/run/phase_progress.h"
#include "host/run/program_run.h"
#include "host/run/seeker.h"
#include "page_show.h"
#include "page_sound.h"
#include "program/driver.h"
#include "program/pause_capture.h"
#include "program/stats.h"

namespace web {

// One program on the page: each frame makes one advance to where the pace puts it, and a wait
// for a key returns to the page, which types the key when the person watching does (or at
// once, with automatic keys). While paused, the run's history can be gone through as on the
// watched screens; resumed from a moment of the past, the recorded future plays on until it
// reaches the live run. A run at max whose waits are answered at once has nothing to show
// before its end and nothing to seek in before it is over: it runs to its end in its first
// frame, on the page's own turn, keeping no history.
class PageRun final : public PageShow, public pc::Screen {
 public:
  PageRun(const sorttest::ProgramDescription& program, std::uint64_t start_micros, double speed, bool automatic_keys,
          const sorttest::Input& input = {}, pc::Highlighting highlight = pc::Highlighting::Off);

  // Whether a run at `speed` runs to its end in its first frame.
  static bool runs_at_once(double speed, bool automatic_keys) { return std::isinf(speed) && automatic_keys; }

  // Measures each phase's work on a headless run of the same program first, for the status
  // line's progress.
  void measure_progress();

  void animation_frame(pc::WallTime budget = BUDGET) override;
  State state() const override;
  std::string status_text() const override;
  std::string transcript() const override { return transcript_; }
  // The video memory, and once the run is over, the last pause's (the program leaves graphics
  // mode at its end).
  std::span<const std::uint8_t> picture(pc::Phosphor colour) override;
  int width() const override { return pc::VideoMemory::WIDTH; }
  int height() const override { return pc::VideoMemory::HEIGHT; }

  pc::Timeline timeline() const override { return marks().timeline(shown_cycles(), live_cycles()); }
  std::uint64_t shown_cycles() const override { return shown().clock.cycles(); }
  std::uint64_t live_cycles() const override { return run_.machine().clock.cycles(); }
  PageSound* sound() override { return &sound_; }

  // The machine's side.
  void console_byte(std::uint8_t code) override { transcript_.push_back(static_cast<char>(code)); }
  // Never called: the run stops at each wait for a key and hands it to the page.
  void wait_for_key(pc::Machine&) override {}

 private:
  void key(std::uint8_t code) override { run_.machine().keyboard.press(code); }
  // A key without a character, by the PC's scan code: while paused, the arrows, the pages,
  // Home and End move through the history (forward past it is a step); else it is the program's.
  void extended_key(std::uint8_t scan) override;
  // While paused, shows the moment at `cycle` of the run so far.
  void seek_to(std::uint64_t cycle) override;
  void step() override;
  std::vector<std::string> help_lines(pc::Status status) const override;

  // Where the next advance is to stop, with `left` of the frame's budget; `paced`, the cycle
  // the wall clock puts the run at.
  pc::Until next_stop(std::uint64_t paced, pc::WallTime left) const;
  // Plays the recorded future on from the moment shown, as far as the wall clock puts it.
  void replay(pc::WallTime now);
  void run_at_once();
  const pc::RunMarks& marks() const { return at_once_ ? marks_ : history_.marks(); }
  const pc::Machine& shown() const { return seeker_.shown(run_.machine()); }

  const sorttest::ProgramDescription& program_;
  sorttest::Input input_;
  std::string title_;  // "selsort", or "selsort on sorted"
  std::uint64_t start_micros_;
  pc::ProgramRun run_{*this};
  pc::History history_;
  pc::Seeker seeker_{history_};
  pc::PhaseProgress progress_;
  pc::PauseCapture capture_;
  PageSound sound_{run_.machine(), [this] { return speed(); }};
  std::string transcript_;
  std::vector<std::uint8_t> rgba_;
  bool automatic_keys_;
  bool at_once_;
  pc::RunMarks marks_;  // a run at once's, which keeps no history
  std::vector<sorttest::BarWatcher*> watchers_;
  pc::LatestCompare latest_compare_;
  std::vector<sorttest::CompareWatcher*> compare_watchers_;  // a watched run's: the latest comparison's keeper
  bool waiting_ = false;                                     // for a key the page has not typed yet
  bool finished_ = false;
  pc::WallTime last_{};  // the wall time of the latest frame
};

}  // namespace web
