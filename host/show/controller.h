#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "host/show/show.h"
#include "host/show/view.h"

namespace pc {

// One watched show, a program's run or a race, as every view has it: what the hot keys ask
// for, the pace it keeps and the status of the moment shown. It never waits: a view's loop (see
// watch) or the page's animation frames hand it the inputs, ask it for a frame, and draw what
// it has to show when that has changed.
class Show {
 public:
  // The wall clock the show keeps its pace by: the host's, or a test's.
  using WallClock = std::function<WallTime()>;

  Show(double speed, Highlighting marks, WallClock clock);
  Show(const Show&) = delete;
  Show& operator=(const Show&) = delete;
  virtual ~Show() = default;

  // The pace starts from the moment shown, now.
  void begin();
  // One input of the person watching: a hot key changes the controls, from the next frame;
  // shown, the help takes the next key to close it, whatever it is; the rest is the show's (a
  // key for the program, a seek).
  void hear(const Input& input);
  // One frame: the show runs on to where its pace puts it now, or at max for `budget` of wall
  // time; paused, it stands still. It never waits.
  void frame(WallTime budget = Pace::FRAME);
  // The picture cannot be shown now (a terminal too small for it): the show stands still.
  void hold();
  // When the next frame is due, and what the last one ran shown: at once while the emulation
  // runs at max, else a frame after the last one.
  WallTime next_frame_at() const { return next_frame_; }
  // Whether the last frame stopped where the person watching is to see it before anything more
  // is heard: a step's end, a pause, or the end.
  bool shown_at_once() const { return shown_at_once_; }
  // Whether a view has something new to draw: the show moved, its status changed, or a
  // highlight still fades.
  bool changed() const;
  // The status to draw the show with now; each highlight moves on a frame.
  const Status& present();
  // Closed by the person watching, or at its end and seen there.
  virtual bool over() const = 0;
  // What the status tells of the moment shown.
  virtual Status status() const = 0;

  Controls& controls() { return controls_; }
  const Controls& controls() const { return controls_; }
  // The speed the show keeps now, and the one asked for.
  double speed() const { return controls_.pace.speed(); }
  double wanted_speed() const { return controls_.pace.wanted(); }
  // A speed chosen outright, as --speed gives it, from the next frame.
  void choose_speed(double speed);
  WallTime now() const { return clock_(); }

 protected:
  // The emulated moment shown, which the pace follows.
  virtual std::uint64_t shown_cycles() const = 0;
  // Whether the show runs on at this frame, `passed` of wall time after the last one: the run's
  // own waits (a key to be typed, a past moment replayed up to the live run) come before the
  // pace.
  virtual bool ready(WallTime passed) = 0;
  // Runs on to the first moment it stops at from emulated `cycle` on; answers false when it
  // stopped short of it and is to go no further at this frame.
  virtual bool run_to(std::uint64_t cycle) = 0;
  // Whether the run has got to its end.
  virtual bool ended() const = 0;
  // Whether the run waits for something besides the pace (a key to be typed): at max, too,
  // the next frame then comes a frame later.
  virtual bool waiting() const { return false; }
  // F6 while paused: the show's own step, the one frame it runs then.
  virtual void step() = 0;
  // What the controls left to the show: a key for the program, a seek.
  virtual void act(const Input&) {}
  // The status is about to be drawn: each highlight moves on, the help is drawn over the picture.
  virtual void presenting(const Status&) {}
  // Whether a highlight shown is still lit.
  virtual bool lit() const = 0;
  // Paces anew from the moment shown, now.
  void rebase();
  // The run moved, or what is shown did: a view draws it again.
  void moved() { moved_ = true; }
  // What the person watching did is answered at once, not at the next frame's time.
  void frame_now();

  Controls controls_;

 private:
  void run_at_max(WallTime budget);
  void run_paced();

  WallClock clock_;
  WallTime last_frame_{};
  WallTime next_frame_{};
  bool moved_ = true;
  bool ahead_ = false;  // the run got ahead of the wall clock: shown again when its time comes
  bool shown_at_once_ = false;
  Status presented_;
};

// Watches `show` on `view` until it is over: each frame the show runs on to the moment the
// frame is due at, the view listens until then and hands the show what it heard, and draws
// what has changed. The view is open already, and stays so.
template <typename Watched>
void watch(Watched& show, View<typename Watched::Shown>& view) {
  std::vector<Input> inputs;
  // Hears what comes until `deadline`, or until what the person watching does asks for a frame
  // at once; a deadline passed only collects what is waiting.
  const auto listen = [&](WallTime deadline) {
    do {
      inputs.clear();
      view.listen(deadline, inputs);
      for (const Input& input : inputs) {
        if (input.kind == Input::Kind::FullScreen) view.toggle_full_screen();
        show.hear(input);
      }
      deadline = std::min(deadline, show.next_frame_at());
    } while (view.now() < deadline && !show.over());
  };
  const auto draw = [&] {
    if (show.changed() && !show.over()) view.show(show.shown(), show.present());
  };
  while (!show.over()) {
    if (view.held()) show.hold();
    else show.frame();
    // The frame is shown when it is due, with what came meanwhile heard; a step, a pause or
    // the end is shown as it stands first.
    if (show.shown_at_once()) draw();
    listen(show.next_frame_at());
    draw();
  }
}

}  // namespace pc
