#pragma once
#include <array>
#include <cstdint>

#include "host/options.h"
#include "machine/video_memory.h"

namespace pc {

// Which pixel columns of the picture changed in the last frames shown, so that a screen can
// draw them in a second colour that fades back to the phosphor's: the eye follows where the
// algorithm works. It reads pictures only; the machine and what is written of it never change.
// One per picture shown, so a race keeps one for each machine.
class Highlight {
 public:
  // A column just changed has this age, and is highlighted for this many frames after.
  static constexpr std::uint8_t FRESH = 4;
  // A picture standing still for this many frames (two seconds of frames) has its highlight
  // fade out, a step a frame: the eye has found the last changes by then.
  static constexpr int STILL = 120;
  using Ages = std::array<std::uint8_t, VideoMemory::WIDTH>;

  // A new frame: the columns whose pixels differ from the last frame's are fresh, and the
  // others one frame older. A frame like the last one changes nothing, so a run standing still
  // keeps its last writes in view, until it has stood STILL frames.
  void next(const VideoMemory::Bytes& picture);
  // The age of each pixel column: FRESH just changed, down to 0 for one not highlighted.
  const Ages& ages() const { return ages_; }
  // Whether any column is highlighted.
  bool lit() const;

 private:
  Ages ages_{};
  VideoMemory::Bytes last_{};
  bool seen_ = false;  // the first frame is the start, not a change
  int still_ = 0;      // the frames like the last one since it changed
};

// The second colour, which stands out against the phosphor's.
constexpr std::uint32_t highlight_rgb(Phosphor colour) { return colour == Phosphor::White ? 0xFF4040 : 0xFFFFFF; }

// The colour of a lit pixel in a column of `age`: the highlight's when fresh, fading in even
// steps to the phosphor's `lit` at 0.
constexpr std::uint32_t highlighted_rgb(std::uint32_t lit, std::uint32_t highlight, std::uint8_t age) {
  std::uint32_t mixed = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::uint32_t from = (lit >> shift) & 0xff, to = (highlight >> shift) & 0xff;
    mixed |= (from * (Highlight::FRESH - age) + to * age) / Highlight::FRESH << shift;
  }
  return mixed;
}

}  // namespace pc
