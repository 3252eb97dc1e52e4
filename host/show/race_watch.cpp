#include "host/show/race_watch.h"

#include <algorithm>
#include <string_view>

#include "program/text_table.h"

namespace pc {

RaceShow::RaceShow(Race& race, double speed, Highlighting marks, WallClock clock, Heard heard)
    : Show(speed, marks, std::move(clock)), race_(race), heard_(std::move(heard)), highlights_(race.size()) {}

Status RaceShow::status() const {
  // The race's emulated time as its clock tells it, the speed asked for, paused or not.
  Status status{
      "race",
      speed_text(controls_.pace.wanted()),
      controls_.stands(),
      {fixed_point(static_cast<double>(race_length(race_, at_, running_)) / static_cast<double>(Clock::HZ), 2) + " s"}};
  status.help = controls_.help;
  if (controls_.highlight != Highlighting::Off) {
    status.highlights = &highlights_;
    status.marked = controls_.highlight;
  }
  // The finish stays in view, with every rank, until the person watching has seen it.
  if (!running_) status.live.emplace_back("finished: any key ends the race");
  return status;
}

std::vector<std::string> RaceShow::help() const { return race_help_lines(status()); }

bool RaceShow::run_to(std::uint64_t cycle) {
  at_ = std::max(at_, cycle);
  advance();
  return running_;
}

void RaceShow::advance() {
  running_ = race_.advance_to(at_);
  if (heard_) heard_({controls_.sound_on, controls_.pace.speed()});
}

void RaceShow::step() {
  // A step is 1/60 s of emulated time at any speed.
  at_ += Clock::cycles_in(Pace::FRAME);
  advance();
}

void RaceShow::act(const Input& input) {
  // No machine has the keyboard, nor a history to seek in.
  if (input.kind == Input::Kind::Character && !running_) seen_ = true;
}

void RaceShow::presenting(const Status&) {
  for (std::size_t lane = 0; lane < race_.size(); ++lane)
    highlights_[lane].next(race_.screen(lane), race_.compares(lane));
}

bool RaceShow::lit() const {
  return controls_.highlight != Highlighting::Off &&
         std::any_of(highlights_.begin(), highlights_.end(), [](const Highlight& lane) { return lane.lit(); });
}

bool watch_race(Race& race, RaceView& view, double speed, Highlighting highlight, const RaceShow::Heard& heard) {
  RaceShow show(
      race, speed, highlight, [&view] { return view.now(); }, heard);
  view.open();
  show.begin();
  watch(show, view);
  view.close();
  return !show.controls().closed;
}

}  // namespace pc
