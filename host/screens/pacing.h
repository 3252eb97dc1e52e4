#pragma once
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/run/frame_screen.h"
#include "host/run/highlight.h"
#include "host/run/look.h"
#include "host/run/phase_progress.h"
#include "host/run/seeker.h"
#include "host/show/show.h"
#include "host/show/view.h"
#include "machine/video_memory.h"

namespace pc {

// A watched screen: the wall time follows the emulated clock at the chosen speed, the picture
// is presented at frame boundaries about 60 times a second of wall time, and waiting for a key
// lets the emulated clock run as a real one would. The emulation runs between the frames, each
// ending at a complete point; a single step ends at the end of the next drawing.
class PacedScreen final : public FrameScreen {
 public:
  static constexpr WallTime FRAME = Pace::FRAME;
  static constexpr WallTime CATCH_UP_LIMIT = Pace::CATCH_UP_LIMIT;
  // F9 and F10 halve and double the speed between these; doubling past the fastest is max.
  static constexpr double SLOWEST = SLOWEST_SPEED;
  static constexpr double FASTEST = FASTEST_SPEED;

  // `transcript_to`, when given, gets the console text at the end of a run that was not cut short.
  PacedScreen(std::unique_ptr<Presenter> presenter, std::string program, double speed,
              std::FILE* transcript_to = nullptr);
  ~PacedScreen() override;

  void attach(Machine& machine) override;
  void console_byte(std::uint8_t code) override { transcript_.push_back(static_cast<char>(code)); }
  void wait_for_key(Machine& machine) override;
  void detach(Machine& machine) override;
  Until next_frame() const override;
  void frame(Machine& machine) override;
  bool closed() const override { return controls_.closed; }
  // Whether the person watching wants the sound heard (F8 turns it off and on).
  bool sound_on() const { return controls_.sound_on; }
  // The speed the show runs at now.
  double speed() const { return controls_.pace.speed(); }
  void keep(const History& history) override {
    history_ = &history;
    seeker_ = std::make_unique<Seeker>(history, replays_);
  }
  void hear_replays(ReplayListener& replays) override { replays_ = &replays; }
  // The cycles of the run's waits for a key, from a run of the same program headless (the
  // work does not depend on the keys): the status then tells each phase's progress.
  void plan(std::span<const std::uint64_t> pause_cycles) { progress_ = PhaseProgress(pause_cycles); }
  sorttest::CompareWatcher* compare_watcher() override { return &latest_compare_; }
  // What is marked in colours of their own: the columns just redrawn, just compared, both or
  // neither (--highlight; F4 goes through them).
  void set_highlight(Highlighting marks) { controls_.highlight = marks; }

  Status status() const;
  // Everything the program wrote to the console, which goes to standard output at the end.
  const std::string& transcript() const { return transcript_; }

 private:
  void arm(const Machine& machine);
  void show(const Machine& machine);
  void hear(Machine& machine, WallTime deadline);
  void stay_paused(Machine& machine);
  // Plays the recorded future on from the moment shown until it reaches the live run.
  void replay(Machine& machine);
  void take_up_speed(const Machine& machine, WallTime now);
  void rebase(const Machine& machine, WallTime now) { controls_.pace.rebase(machine.clock.cycles(), now); }
  // Paused, showing the help, or held while the picture cannot be shown.
  bool stopped() const { return controls_.stopped() || presenter_->held(); }
  // Whether what a standing show shows has changed since it was last shown.
  bool changed() const;

  std::unique_ptr<Presenter> presenter_;
  std::string program_;
  Controls controls_;
  bool waiting_ = false;            // at a pause, for a key
  VideoMemory help_picture_;        // the machine's picture with the help over it
  int pauses_ = 0;                  // the pauses answered
  std::uint64_t boundary_ = 0;      // the cycle of the next frame
  std::uint64_t armed_cycles_ = 0;  // the cycle and the wall time the emulation ran on from
  WallTime armed_at_{};             //   towards it
  WallTime last_shown_{};
  Status shown_status_;
  std::string transcript_;
  std::FILE* transcript_to_;
  std::vector<Input> inputs_;
  bool open_ = false;
  Machine* machine_ = nullptr;
  const History* history_ = nullptr;   // with a history kept: where its phases and pauses fall
  std::unique_ptr<Seeker> seeker_;     // with a history kept: the moment shown while paused
  ReplayListener* replays_ = nullptr;  // told of its replays
  PhaseProgress progress_;             // the plan: each phase's work, from a run without waiting
  std::uint64_t phase_began_ = 0;      // the cycle the current phase's work began at
  Highlight highlight_;
  LatestCompare latest_compare_;  // of the live run: a moment of the past shows no comparisons
};

// What the status tells of a program's run at the moment shown, live or sought: the time of
// day and the counters of its clock, and the phase where `where` puts it, with the progress
// and, at `speed`, the time left (none at max).
void tell_moment(Status& status, std::string_view program, const Clock& shown, const PhaseProgress::Where& where,
                 double speed);

}  // namespace pc
