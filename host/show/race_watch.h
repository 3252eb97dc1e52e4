#pragma once
#include <functional>
#include <string>
#include <vector>

#include "host/run/race.h"
#include "host/run/sound.h"
#include "host/show/controller.h"

namespace pc {

// A race watched, paced as one program's run is: the race's emulated time follows the wall
// clock at the speed, its machines in lockstep; F6 while stopped runs it one frame of emulated
// time (1/60 s) on. With the highlight on (F4 goes through its kinds) the status carries each
// machine's columns just redrawn and compared. At the end the grid stays, with the ranks, until
// a key.
class RaceShow final : public Show {
 public:
  using Shown = Race;

  // `heard`, when given, is told after each advance how the person watching wants the race
  // heard from there on: the sound on or off (F8), and the speed it runs at; a sound heard live
  // hands on then what the advance made.
  using Heard = std::function<void(const Sound::Hearing&)>;

  RaceShow(Race& race, double speed, Highlighting marks, WallClock clock = host_now, Heard heard = {});

  const Race& shown() const { return race_; }
  // Closed, or finished and a key typed since.
  bool over() const override { return controls_.closed || (!running_ && seen_); }
  Status status() const override;
  bool ended() const override { return !running_; }
  std::vector<std::string> help() const;
  // Each machine's columns just redrawn and compared, as the highlight marks them.
  const std::vector<Highlight>& highlights() const { return highlights_; }
  std::uint64_t shown_cycles() const override { return at_; }

 protected:
  bool ready(WallTime) override { return true; }
  bool run_to(std::uint64_t cycle) override;
  void step() override;
  void act(const Input& input) override;
  void presenting(const Status& status) override;
  bool lit() const override;

 private:
  // Runs the race on to the emulated moment `at_`.
  void advance();

  Race& race_;
  Heard heard_;
  std::uint64_t at_ = 0;  // the race's emulated moment
  bool running_ = true;
  bool seen_ = false;  // the finish, by a key typed after it
  std::vector<Highlight> highlights_;
};

// Runs the race to its end on `view`, as RaceShow paces it, and leaves the finish in view until
// a key. Answers false when the person watching closed the view before that.
bool watch_race(Race& race, RaceView& view, double speed, Highlighting highlight = Highlighting::Off,
                const RaceShow::Heard& heard = {});

}  // namespace pc
