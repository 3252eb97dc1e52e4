#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/run/highlight.h"
#include "host/run/timeline.h"
#include "host/show/controller.h"
#include "machine/video_memory.h"

namespace web {

class PageSound;

// What the page shows and drives, one program's run or a race: the show that every view has
// (its keys, pace and status), a frame of it at each of the browser's, never waiting, drawn as
// a status line and a picture.
class PageShow {
 public:
  enum class State : std::uint8_t { Running, Paused, KeyWait, Finished };

  // Of the browser's frame, what the emulation may take at max: the rest is the page's.
  static constexpr pc::WallTime BUDGET = std::chrono::milliseconds(12);

  virtual ~PageShow() = default;

  // One frame of the browser's; at max the emulation takes `budget` of it.
  virtual void animation_frame(pc::WallTime budget = BUDGET) { show().frame(budget); }
  virtual State state() const = 0;
  // As the status line tells it: "running", "paused", "press a key", "finished".
  static std::string_view state_name(State state);
  virtual std::string status_text() const = 0;
  // What the page's console shows: the bytes a headless run writes to standard output.
  virtual std::string transcript() const = 0;
  // The picture, as RGBA rows of width() pixels, its lit pixels in the phosphor's colour and,
  // with the highlight on, the columns just redrawn or compared in their shades; valid until the
  // next call.
  std::span<const std::uint8_t> picture(pc::Phosphor colour);
  virtual int width() const = 0;
  virtual int height() const = 0;

  // An input of the person watching, as the native screens hear it.
  void hear(const pc::Input& input) { show().hear(input); }
  // The help's lines while it is shown over the picture, the hot keys and the show's settings;
  // none when it is not shown.
  std::vector<std::string> help() const;
  // The speed chosen on the page's own control, full speed off, as --speed gives it.
  void choose_speed(double speed) { show().choose_speed(speed); }
  // The speed asked for, and what the highlight marks.
  double speed() const { return show().wanted_speed(); }
  pc::Highlighting highlight() const { return show().controls().highlight; }
  // The run laid along the timeline under the screen, as the window's timeline has it; empty
  // where there is nothing to go through.
  virtual pc::Timeline timeline() const { return {}; }
  // The sound the run makes, where it has one.
  virtual PageSound* sound() { return nullptr; }
  // The emulated cycles of the moment shown, and of the latest one.
  virtual std::uint64_t shown_cycles() const = 0;
  virtual std::uint64_t live_cycles() const { return shown_cycles(); }

 protected:
  virtual pc::Show& show() = 0;
  virtual const pc::Show& show() const = 0;
  // The help as the native screens show it over this show.
  virtual std::vector<std::string> help_lines() const = 0;
  // Draws the picture as it stands into `rgba`, the show presented for it.
  virtual void draw(pc::Phosphor colour, std::vector<std::uint8_t>& rgba) = 0;
  // The adapter's picture, each column's lit pixels in the shade of its mark, as RGBA.
  static void draw_video(const pc::VideoMemory::Bytes& video, pc::Phosphor colour, const pc::Highlight::Ages& marks,
                         std::vector<std::uint8_t>& rgba);
  // A grey picture, its greys as shares of the phosphor's colour, as RGBA.
  static void draw_grey(std::span<const std::uint8_t> grey, pc::Phosphor colour, std::vector<std::uint8_t>& rgba);

 private:
  std::vector<std::uint8_t> rgba_;
  int drawn_colour_ = -1;  // the phosphor the picture was last drawn in
};

}  // namespace web
