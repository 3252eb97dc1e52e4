#pragma once
#include <cstdint>
#include <string>

#include "host/program_run.h"
#include "host/screens/pacing.h"
#include "page_sound.h"
#include "program/driver.h"
#include "program/pause_capture.h"
#include "program/stats.h"

namespace web {

// One program on the page. The page calls animation_frame once per frame of the browser's and
// the run makes one advance to where the pace puts it, never waiting: a wait for a key returns
// to the page, which types the key when the person watching does (or at once, with automatic
// keys). The pace is the watched screens': wall time follows the emulated clock at the chosen
// speed, and at max the emulation takes most of each frame.
class PageRun final : public pc::Screen {
 public:
  enum class State : std::uint8_t { Running, Paused, KeyWait, Finished };

  // Of the browser's frame, what the emulation may take at max: the rest is the page's.
  static constexpr pc::WallTime BUDGET = std::chrono::milliseconds(12);
  // Behind by more than this, the pace starts again from now instead of racing to catch up.
  static constexpr pc::WallTime CATCH_UP_LIMIT = std::chrono::milliseconds(250);
  // The emulated time of one frame at the original pace.
  static constexpr std::uint64_t FRAME_CYCLES = pc::Clock::HZ / 60;

  PageRun(const sorttest::ProgramDescription& program, std::uint64_t start_micros, double speed, bool automatic_keys);

  // One frame of the browser's; at max the emulation takes `budget` of it.
  void animation_frame(pc::WallTime budget = BUDGET);
  void key(std::uint8_t code) { run_.machine().keyboard.press(code); }
  // The hot keys of the watched screens: F9, F10, F12, F5, F6.
  void slower();
  void faster();
  void toggle_full_speed();
  void toggle_pause();
  void step();

  State state() const;
  std::string status_text() const;
  // The program's timed phases so far, in seconds of the original PC: what it prints as elapsed
  // (a heap program's build and sort added up).
  double timed_seconds() const;
  // Everything the program wrote to its console so far.
  const std::string& transcript() const { return transcript_; }
  // The picture to show: the video memory, and once the run is over, the last pause's (the
  // program leaves graphics mode at its end).
  const pc::VideoMemory::Bytes& picture() const;
  PageSound& sound() { return sound_; }

  // The machine's side.
  void console_byte(std::uint8_t code) override { transcript_.push_back(static_cast<char>(code)); }
  // Never called: the run stops at each wait for a key and hands it to the page.
  void wait_for_key(pc::Machine&) override {}

 private:
  double speed() const { return full_speed_ ? pc::FULL_SPEED : chosen_speed_; }
  void rebase(pc::WallTime now);
  // Where the next advance is to stop, with `left` of the frame's budget.
  pc::Until next_stop(pc::WallTime now, pc::WallTime left) const;
  void learn_pace(std::uint64_t cycles, pc::WallTime took);

  // Which part of the run it is in, told by the program's readings of the clock: it reads it
  // right before and right after each timed routine.
  struct Phases final : pc::Probe {
    void clock_read(const pc::Machine&) override { ++readings; }
    int readings = 0;
  };
  std::string_view phase() const;

  std::string name_;
  bool has_build_;
  pc::ProgramRun run_{*this};
  Phases phases_;
  pc::PhaseStatistics timed_;
  pc::PauseCapture capture_;
  PageSound sound_{run_.machine(), [this] { return speed(); }};
  std::string transcript_;
  bool automatic_keys_;
  double chosen_speed_;
  bool full_speed_ = false;
  bool paused_ = false;
  bool step_ = false;
  bool waiting_ = false;  // for a key the page has not typed yet
  bool finished_ = false;
  std::uint64_t origin_cycles_ = 0;  // the emulated cycle count and wall time from which
  pc::WallTime origin_wall_{};       //   the current speed paces
  pc::WallTime last_{};              // the wall time of the latest frame
  // At max, the emulation's pace so far: the cycles run and the host's time they took.
  std::uint64_t ran_cycles_ = 0;
  pc::WallTime ran_for_{};
  std::uint64_t first_cycles_ = FRAME_CYCLES;  // how far an advance runs while the pace is unknown
};

}  // namespace web
