#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "host/outputs/output_file.h"
#include "host/run/frame_sampler.h"
#include "host/run/highlight.h"
#include "machine/machine.h"
#include "machine/probe.h"

namespace pc {

// An animated GIF of a run: the 640 x 200 picture with its rows doubled to 640 x 400 (the
// nearest sharp shape to the 4:3 monitor, since viewers ignore a GIF's aspect field; see
// GifWriter), one frame
// per 1/25 s at the speed the run is shown, so that it plays as a watched screen shows it. Each
// frame holds only the rectangle that changed since the frame before; a pause holds its
// picture for one second, and the last picture stays for three.
//
// Frames are taken from the video memory at the frame boundaries, by the frame sampler's rule
// on the clock's recording alarm (a boundary that falls inside a drawing is taken when that
// drawing is finished), and at the pauses.
class Recording : public Probe {
 public:
  // Writes the last frame and the end of the GIF; answers the problem, or none.
  virtual Problem finish() = 0;
};

// An animated GIF of a picture of the PC's pixels of any size, written frame after frame,
// looping for ever: each row of the picture twice in the GIF, so that its pixels have the shape
// of every recording's (a program's 640 x 200 as 640 x 400). Each frame covers a rectangle of
// the picture and stays over what the frames before it left.
class GifWriter {
 public:
  struct Area {
    int left = 0, top = 0, width = 0, height = 0;
    bool empty() const { return width == 0; }
  };
  static constexpr int NO_TRANSPARENT = -1;

  virtual ~GifWriter() = default;
  // Writes `area` of the picture from `pixels`, its palette indices row after row, shown for `delay`
  // hundredths of a second; pixels of the index `transparent` (or NO_TRANSPARENT) leave what
  // was there.
  virtual void frame(Area area, int delay, std::span<const std::uint8_t> pixels, int transparent) = 0;
  // Ends the GIF; answers the first problem met since it was opened, or none.
  virtual Problem finish() = 0;
};

// Each row of the picture this many times in a GIF.
inline constexpr int GIF_ROW_REPEAT = 2;

// A GIF of a picture of `width` x `height` (width x GIF_ROW_REPEAT height in the GIF) into `file`
// with the palette `colours` (0xRRGGBB, at most 256).
// Null when recording is not built in.
std::unique_ptr<GifWriter> open_gif(std::FILE* file, int width, int height, std::span<const std::uint32_t> colours);

// The longest a GIF frame is shown, in hundredths of a second.
inline constexpr int GIF_MAX_DELAY = 65535;
// A recording's frames: 25 a second as it plays, each as long as a frame lasts.
inline constexpr int GIF_FRAMES_PER_SECOND = 25;
inline constexpr int GIF_FRAME_DELAY = 100 / GIF_FRAMES_PER_SECOND;
// How long a recording's last picture stays, after the time it took.
inline constexpr int GIF_LAST_HOLD = 300;
// The emulated cycles from one frame of a recording to the next, shown `speed` times as fast
// as the original PC.
inline std::uint64_t gif_frame_cycles(double speed) { return frame_cycles(speed, GIF_FRAMES_PER_SECOND); }

// Whether this build can write GIFs (it was built with giflib).
bool gif_recording_built();

// Starts recording `machine` into `file`, shown `speed` times as fast as the original PC, lit
// pixels in the colour `lit` (0xRRGGBB); with `marks`, the columns that changed in the last
// frames are in the highlight's shades, and those last compared in the comparisons', fading back
// to `lit` (a palette of eight then, sixteen with comparisons, else two). Null when recording is
// not built in.
std::unique_ptr<Recording> start_gif_recording(Machine& machine, OutputFile& file, double speed,
                                               std::uint32_t lit = 0xFFFFFF, const RecordedMarks& marks = {});

}  // namespace pc
