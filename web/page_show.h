#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/run/highlight.h"
#include "host/run/timeline.h"
#include "host/screens/pacing.h"
#include "machine/video_memory.h"

namespace web {

class PageSound;

// What the page shows and drives, one program's run or a race: a frame at a time, never
// waiting, with the watched screens' controls and pace (wall time follows the emulated clock at
// the chosen speed; at max the emulation takes most of each frame), a status line and a picture.
class PageShow {
 public:
  enum class State : std::uint8_t { Running, Paused, KeyWait, Finished };

  // Of the browser's frame, what the emulation may take at max: the rest is the page's.
  static constexpr pc::WallTime BUDGET = std::chrono::milliseconds(12);
  // The emulated time of one frame at the original pace.
  static constexpr std::uint64_t FRAME_CYCLES = pc::Clock::HZ / 60;

  PageShow(double speed, pc::Highlighting highlight) : controls_(speed, highlight) {}
  virtual ~PageShow() = default;

  // One frame of the browser's; at max the emulation takes `budget` of it.
  virtual void animation_frame(pc::WallTime budget = BUDGET) = 0;
  virtual State state() const = 0;
  // As the status line tells it: "running", "paused", "press a key", "finished".
  static std::string_view state_name(State state);
  virtual std::string status_text() const = 0;
  // What the page's console shows: the bytes a headless run writes to standard output.
  virtual std::string transcript() const = 0;
  // The picture, as RGBA rows of width() pixels, its lit pixels in the phosphor's colour and,
  // with the highlight on, the columns just redrawn or compared in their shades; valid until the
  // next call.
  virtual std::span<const std::uint8_t> picture(pc::Phosphor colour) = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;

  // An input of the person watching, as the native screens hear it: a hot key acts on the
  // show, a key with a character or without goes to the program (while paused, the keys that
  // move through the history move there), a seek shows that moment; shown, the help takes the
  // next key to close it, whatever it is.
  void hear(const pc::Input& input);
  // The help's lines while it is shown over the picture, the hot keys and the show's settings;
  // none when it is not shown.
  std::vector<std::string> help() const;
  // The speed chosen on the page's own control, full speed off, as --speed gives it.
  void choose_speed(double speed);
  // The speed asked for, and what the highlight marks.
  double speed() const { return controls_.pace.wanted(); }
  pc::Highlighting highlight() const { return controls_.highlight; }
  // The run laid along the timeline under the screen, as the window's timeline has it; empty
  // where there is nothing to go through.
  virtual pc::Timeline timeline() const { return {}; }
  // The sound the run makes, where it has one.
  virtual PageSound* sound() { return nullptr; }
  // The emulated cycles of the moment shown, and of the latest one.
  virtual std::uint64_t shown_cycles() const = 0;
  virtual std::uint64_t live_cycles() const { return shown_cycles(); }

 protected:
  // The keyboard, and the history gone through while paused, where the show has them.
  virtual void key(std::uint8_t) {}
  virtual void extended_key(std::uint8_t) {}
  virtual void seek_to(std::uint64_t) {}
  // F6: while paused, the show's own step.
  virtual void step() = 0;
  // The help as the native screens show it over this show.
  virtual std::vector<std::string> help_lines(pc::Status status) const = 0;
  pc::Pace& pace() { return controls_.pace; }
  const pc::Pace& pace() const { return controls_.pace; }
  // Paces anew from the moment shown at `now`, at the speed asked for.
  void rebase(pc::WallTime now);
  // The cycle the wall clock puts the moment shown at, at a speed that is not max; behind by
  // more than the catch-up limit, it paces anew from now.
  std::uint64_t due(pc::WallTime now);
  // The adapter's picture, with the highlight of its columns when on, the comparisons of which
  // `compares` tells (none: none marked); or a grey one, as RGBA.
  void draw_video(const pc::VideoMemory::Bytes& video, pc::Phosphor colour, std::vector<std::uint8_t>& rgba,
                  const pc::LatestCompare* compares);
  static void draw_grey(std::span<const std::uint8_t> grey, pc::Phosphor colour, std::vector<std::uint8_t>& rgba);

  pc::Controls controls_;
  pc::Highlight highlight_;  // the columns just redrawn and compared, from one picture drawn to the next
};

}  // namespace web
