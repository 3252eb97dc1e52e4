#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/run/highlight.h"
#include "host/run/phase_progress.h"
#include "host/run/program_run.h"
#include "host/run/run_marks.h"
#include "host/run/seeker.h"
#include "host/show/controller.h"

namespace pc {

class History;

// One program's run watched: each frame one advance to where the pace puts it, which stops at
// every wait for a key (also one a key typed ahead answers, so that every pause is shown);
// waiting for a key, the PC's clock keeps time as any clock would, and paused it stands. While
// paused, the run's history can be gone through (the arrows, Home, End, the pages, a seek on
// the timeline); resumed from a moment of the past, the recorded future plays on until it
// reaches the live run.
class ProgramShow final : public Show {
 public:
  using Shown = Machine;

  // `title` names the run in the status ("heapsort on sorted"); `program` is the one shown.
  ProgramShow(std::string title, std::string_view program, double speed, Highlighting marks,
              WallClock clock = host_now);

  // The run shown; its program started, from its first advance on.
  void show_run(ProgramRun& run);
  // The run's history, kept for its past moments to be shown while paused; `replays`, when
  // given, is told of each replay (the sound heard live).
  void keep(const History& history, ReplayListener* replays = nullptr);
  // Where the phases of a run fall that keeps no history, for the status once it has ended.
  void mark_with(const RunMarks& marks) { marks_ = &marks; }
  // The cycles of the run's waits for a key, from a run of the same program headless (the
  // work does not depend on the keys): the status then tells each phase's progress.
  void plan(std::span<const std::uint64_t> pause_cycles) { progress_ = PhaseProgress(pause_cycles); }
  // Each wait for a key answered at once with Enter, as automatic keys do.
  void answer_waits() { answer_waits_ = true; }
  // The run was taken to its end without the show's frames (a run at once, which keeps no
  // history): the status tells its end by the marks it was given.
  void ran_to_end() { ended_ = true; }
  // Who is told of the run's comparisons, from its start, for F4 to mark them at any moment.
  sorttest::CompareWatcher& compare_watcher() { return latest_compare_; }

  // The machine whose picture is shown: the live one, or a moment of the past.
  const Machine& shown() const;
  bool over() const override { return controls_.closed || ended_; }
  Status status() const override;
  // The help shown over the picture: the hot keys and the show's settings.
  std::vector<std::string> help() const;
  // Waiting for a key the person watching has not typed yet.
  bool at_key_wait() const { return waiting_; }
  bool ended() const override { return ended_; }
  // The columns marked, and whether the latest comparisons are marked: a moment of the past
  // shows its writes alone.
  const Highlight& highlight() const { return highlight_; }
  Highlighting marked() const;
  const Seeker* seeker() const { return seeker_.get(); }
  std::uint64_t live_cycles() const { return run_->machine().clock.cycles(); }
  std::uint64_t shown_cycles() const override { return shown().clock.cycles(); }
  const RunMarks* marks() const { return marks_; }

 protected:
  bool ready(WallTime passed) override;
  bool run_to(std::uint64_t cycle) override;
  bool waiting() const override { return waiting_; }
  void step() override;
  void act(const Input& input) override;
  void presenting(const Status& status) override;
  bool lit() const override { return controls_.highlight != Highlighting::Off && highlight_.lit(); }

 private:
  // At a pause: whether a key typed answers it, which ends the pause.
  bool pause_answered();
  // Advances the run to where `until` says, each wait answered at once where they are;
  // answers whether it stopped at a frame.
  bool advance(Until until);

  std::string title_;
  std::string_view program_;
  ProgramRun* run_ = nullptr;
  const RunMarks* marks_ = nullptr;  // the history's, or a run's that keeps none
  std::unique_ptr<Seeker> seeker_;   // with a history kept: the moment shown while paused
  PhaseProgress progress_;           // the plan: each phase's work, from a run without waiting
  int pauses_ = 0;                   // the pauses answered
  std::uint64_t phase_began_ = 0;    // the cycle the current phase's work began at
  bool waiting_ = false;             // at a pause, for a key
  bool answer_waits_ = false;
  bool ended_ = false;
  Highlight highlight_;
  LatestCompare latest_compare_;  // of the live run: a moment of the past shows no comparisons
  VideoMemory help_picture_;      // the machine's picture with the help over it
};

// What the status tells of a program's run at the moment shown, live or sought: the time of
// day and the counters of its clock, and the phase where `where` puts it, with the progress
// and, at `speed`, the time left (none at max).
void tell_moment(Status& status, std::string_view program, const Clock& shown, const PhaseProgress::Where& where,
                 double speed);

}  // namespace pc
