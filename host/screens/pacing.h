#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "host/run/frame_screen.h"
#include "host/run/program_run.h"
#include "host/show/program_show.h"
#include "host/show/view.h"

namespace pc {

// A program's run watched on a terminal or in a window: the session's screen, whose run the
// show paces on the wall clock (see ProgramShow) while the presenter draws it and hears the
// keys. The program's console text goes to standard output at the end of a run not cut short.
class PacedScreen final : public FrameScreen {
 public:
  // `title` names the run of `program` in the status; `transcript_to`, when given, gets the
  // console text at the end of a run that was not cut short.
  PacedScreen(std::unique_ptr<Presenter> presenter, std::string title, std::string_view program, double speed,
              std::FILE* transcript_to = nullptr);
  ~PacedScreen() override;

  // Opens the view.
  void attach(Machine& machine) override;
  // Watches `run`, its program started, to its end: answers its exit code, or nothing when the
  // person watching closed the view first (the program then stands where it was). Another
  // program started on the same run after it goes on with the same show.
  std::optional<int> watch(ProgramRun& run);
  void console_byte(std::uint8_t code) override { transcript_.push_back(static_cast<char>(code)); }
  // Never called: the run stops at each wait for a key, which the show answers.
  void wait_for_key(Machine&) override {}
  void detach(Machine& machine) override;
  // Whether the person watching wants the sound heard (F8 turns it off and on).
  bool sound_on() const { return show_.controls().sound_on; }
  // The speed the show runs at now.
  double speed() const { return show_.speed(); }
  // The run's history, to show its past moments while paused; `replays`, when given, hears the
  // replays of the past from it (the sound heard live).
  void keep(const History& history, ReplayListener* replays) { show_.keep(history, replays); }
  // The cycles of the run's waits for a key, from a run of the same program headless.
  void plan(std::span<const std::uint64_t> pause_cycles) { show_.plan(pause_cycles); }
  // Told of the run's comparisons from its start, so that F4 can have them marked at any moment.
  sorttest::CompareWatcher& compare_watcher() { return show_.compare_watcher(); }
  // What is marked in colours of their own: the columns just redrawn, just compared, both or
  // neither (--highlight; F4 goes through them).
  void set_highlight(Highlighting marks) { show_.controls().highlight = marks; }

  Status status() const { return show_.status(); }

 private:
  std::unique_ptr<Presenter> presenter_;
  ProgramShow show_;
  std::string transcript_;
  std::FILE* transcript_to_;
  bool open_ = false;
};

}  // namespace pc
