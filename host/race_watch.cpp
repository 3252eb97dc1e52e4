#include "host/race_watch.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "program/text_table.h"

namespace pc {
namespace {

// What the person watching has asked for so far.
struct Controls {
  double chosen;  // the speed F9 and F10 step from, kept while F12 is on
  bool full_speed = false;
  bool paused = false;
  bool help = false;  // shown, the race held until a key closes it
  bool highlight = false;
  bool step = false;  // F6 while paused: one frame
  bool key = false;   // a key with a character
  bool closed = false;
  double speed() const { return full_speed ? FULL_SPEED : chosen; }
};

void hear(RaceView& view, WallTime deadline, Controls& controls) {
  std::vector<Input> inputs;
  view.listen(deadline, inputs);
  for (const Input& input : inputs) {
    // Shown, the help takes the next key to close it, whatever it is.
    if (controls.help && input.kind != Input::Kind::Close) {
      controls.help = false;
      continue;
    }
    switch (input.kind) {
      case Input::Kind::Character: controls.key = true; break;
      case Input::Kind::Slower:
        controls.full_speed = false;
        controls.chosen = slower_speed(controls.chosen);
        break;
      case Input::Kind::Faster:
        controls.full_speed = false;
        controls.chosen = faster_speed(controls.chosen);
        break;
      case Input::Kind::FullSpeed: controls.full_speed = !controls.full_speed; break;
      case Input::Kind::Pause: controls.paused = !controls.paused; break;
      case Input::Kind::Step: controls.step = controls.paused; break;
      case Input::Kind::FullScreen: view.toggle_full_screen(); break;
      case Input::Kind::Highlight: controls.highlight = !controls.highlight; break;
      case Input::Kind::Close: controls.closed = true; break;
      case Input::Kind::Extended: break;  // no machine has the keyboard
      case Input::Kind::Help: controls.help = true; break;
      case Input::Kind::Sound: break;   // the race has no sound
      case Input::Kind::SeekTo: break;  // nor a history to seek in
    }
  }
}

}  // namespace

std::vector<std::string> race_help_lines(const Status& status) {
  return {
      "Hot keys of the race",
      "",
      "F1, ?   this help; any key closes it",
      "F4      highlight the bars just redrawn, on and off",
      "F5      pause and resume the race",
      "F6      while paused, run one frame (1/60 s)",
      "F9      half the speed",
      "F10     twice the speed (past 1024x, max)",
      "F11     full screen (window)",
      "F12     full speed on and off",
      "",
      "Each machine's pauses are answered at once.",
      "At the end, any key ends the race.",
      "",
      "Now: " + std::string(status.program) + ", speed " + status.speed + (status.paused ? ", paused" : "") +
          (status.highlights != nullptr ? ", highlight on" : ""),
  };
}

bool watch_race(Race& race, RaceView& view, double speed, bool highlight) {
  constexpr WallTime FRAME = PacedScreen::FRAME;
  const std::uint64_t frame_cycles = Clock::cycles_in(FRAME);
  Controls controls{.chosen = speed, .highlight = highlight};
  // Each machine's columns just redrawn, from one frame shown to the next, as one program's screen keeps them.
  std::vector<Highlight> highlights(race.size());
  view.open();
  std::uint64_t at = 0;  // the race's emulated moment
  auto status = [&](std::string_view more) {
    Status shown{"race",
                 speed_text(controls.speed()),
                 controls.paused,
                 {fixed_point(static_cast<double>(at) / static_cast<double>(Clock::HZ), 2) + " s"}};
    shown.help = controls.help;
    if (controls.highlight) shown.highlights = &highlights;
    if (!more.empty()) shown.live.emplace_back(more);
    return shown;
  };
  auto show = [&](std::string_view more) {
    for (std::size_t lane = 0; lane < race.size(); ++lane) highlights[lane].next(race.screen(lane));
    view.show(race, status(more));
  };
  std::uint64_t origin_cycles = 0;
  WallTime origin_wall = view.now();
  WallTime last_shown = origin_wall - FRAME;
  double pace = controls.speed();
  std::uint64_t chunk = frame_cycles;  // at full speed, the emulated time run between looks at the clock
  bool running = true;
  while (running && !controls.closed) {
    if ((controls.paused || controls.help) && !controls.step) {
      show("");
      hear(view, view.now() + FRAME, controls);
      origin_cycles = at;
      origin_wall = view.now();
      continue;
    }
    const bool step = std::exchange(controls.step, false);
    const bool full = std::isinf(pace) && !step;
    at += full ? chunk
               : std::max<std::uint64_t>(1, step ? frame_cycles
                                                 : Clock::cycles_in(WallTime(static_cast<std::int64_t>(
                                                       static_cast<double>(FRAME.count()) * pace))));
    const WallTime before = view.now();
    race.set_patient(!full);
    running = race.advance_to(at);
    WallTime now = view.now();
    if (full) {
      // As many frames' worth of emulated time as the host runs in about one frame of its own.
      if (now - before < FRAME / 2) chunk *= 2;
      else if (now - before > FRAME) chunk = std::max(frame_cycles, chunk / 2);
      if (now - last_shown >= FRAME) {
        hear(view, now, controls);
        show("");
        last_shown = view.now();
      }
    } else if (!step) {
      const WallTime due =
          origin_wall + WallTime(static_cast<std::int64_t>(
                            static_cast<double>(Clock::duration_of(at - origin_cycles).count()) / pace));
      while (now < due && !controls.closed) {
        hear(view, due, controls);
        now = view.now();
      }
      if (now - due > PacedScreen::CATCH_UP_LIMIT) {
        origin_cycles = at;
        origin_wall = now;
      }
      show("");
      last_shown = view.now();
    } else {
      show("");
    }
    if (controls.speed() != pace) {
      pace = controls.speed();
      origin_cycles = at;
      origin_wall = now;
    }
  }
  // The finish stays in view, with every rank, until the person watching has seen it.
  controls.paused = false;
  controls.key = false;
  while (!running && !controls.key && !controls.closed) {
    show("finished: any key ends the race");
    hear(view, view.now() + FRAME, controls);
  }
  view.close();
  return !controls.closed;
}

}  // namespace pc
