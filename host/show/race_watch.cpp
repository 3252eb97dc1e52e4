#include "host/show/race_watch.h"

#include <algorithm>
#include <string_view>

#include "program/text_table.h"

namespace pc {
Status race_status(const Race& race, std::uint64_t at, bool running, const Controls& controls) {
  Status status{
      "race",
      speed_text(controls.pace.wanted()),
      controls.paused,
      {fixed_point(static_cast<double>(race_length(race, at, running)) / static_cast<double>(Clock::HZ), 2) + " s"}};
  status.help = controls.help;
  return status;
}

bool watch_race(Race& race, RaceView& view, double speed, Highlighting highlight,
                const std::function<void(const Sound::Hearing&)>& heard) {
  constexpr WallTime FRAME = Pace::FRAME;
  Controls controls(speed, highlight);
  Pace& pace = controls.pace;
  bool key = false;  // a key with a character, which ends the race once it is over
  const auto hear = [&](WallTime deadline) {
    std::vector<Input> inputs;
    view.listen(deadline, inputs);
    for (const Input& input : inputs) {
      if (!controls.hear(input)) continue;
      // No machine has the keyboard, nor a history to seek in.
      if (input.kind == Input::Kind::Character) key = true;
      if (input.kind == Input::Kind::FullScreen) view.toggle_full_screen();
    }
  };
  // Each machine's columns just redrawn, from one frame shown to the next, as one program's screen keeps them.
  std::vector<Highlight> highlights(race.size());
  view.open();
  std::uint64_t at = 0;  // the race's emulated moment
  bool running = true;
  auto show = [&](std::string_view more) {
    for (std::size_t lane = 0; lane < race.size(); ++lane)
      highlights[lane].next(race.screen(lane), race.compares(lane));
    Status shown = race_status(race, at, running, controls);
    if (controls.highlight != Highlighting::Off) {
      shown.highlights = &highlights;
      shown.marked = controls.highlight;
    }
    if (!more.empty()) shown.live.emplace_back(more);
    view.show(race, shown);
  };
  pace.rebase(0, view.now());
  WallTime last_shown = view.now() - FRAME;
  while (running && !controls.closed) {
    if (controls.stopped()) {
      show("");
      hear(view.now() + FRAME);
      pace.rebase(at, view.now());
      continue;
    }
    const bool step = std::exchange(controls.step, false);
    const bool full = pace.at_max() && !step;
    const WallTime before = view.now();
    const std::uint64_t from = at;
    // A step is 1/60 s of emulated time at any speed.
    at += full ? pace.cycles_within(last_shown + FRAME - before) : step ? Clock::cycles_in(FRAME) : pace.frame_cycles();
    race.set_patient(!full);
    running = race.advance_to(at);
    WallTime now = view.now();
    if (full) {
      pace.ran(at - from, now - before);
      if (now - last_shown >= FRAME) {
        hear(now);
        show("");
        last_shown = view.now();
      }
    } else if (!step) {
      const WallTime due = pace.due(at);
      while (now < due && !controls.closed) {
        hear(due);
        now = view.now();
      }
      pace.catch_up(at, now);
      show("");
      last_shown = view.now();
    } else {
      // A single step runs one frame of emulated time, shown, then stopped again.
      controls.paused = true;
      show("");
    }
    pace.take_up(at, now);
    if (heard) heard({controls.sound_on, pace.speed()});
  }
  // The finish stays in view, with every rank, until the person watching has seen it.
  controls.paused = false;
  key = false;
  while (!running && !key && !controls.closed) {
    show("finished: any key ends the race");
    hear(view.now() + FRAME);
  }
  view.close();
  return !controls.closed;
}

}  // namespace pc
