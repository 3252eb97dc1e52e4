#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/output_file.h"
#include "machine/machine.h"
#include "machine/probe.h"

namespace pc {

// An animated GIF of a run: the 640 x 200 picture with its rows doubled to 640 x 400 (the
// nearest sharp shape to the 4:3 monitor, since viewers ignore a GIF's aspect field), one frame
// per 1/25 s at the speed the run is shown, so that it plays as a watched screen shows it. Each
// frame holds only the rectangle that changed since the frame before; a pause holds its
// picture for one second, and the last picture stays for three.
//
// Frames are taken from the video memory at the frame boundaries, by the frame sampler's rule
// on the clock's recording alarm (a boundary that falls inside a drawing is taken when that
// drawing is finished), and at the pauses.
class Recording : public Probe {
 public:
  // Writes the last frame and the end of the GIF; answers the problem, or empty.
  virtual std::string finish() = 0;
};

// Whether this build can write GIFs (it was built with giflib).
bool gif_recording_built();

// Starts recording `machine` into `file`, shown `speed` times as fast as the original PC, lit
// pixels in the colour `lit` (0xRRGGBB); with a `highlight` colour, the columns that changed in
// the last frames are in its shades, fading back to `lit` (a palette of eight then, else two).
// Null when recording is not built in.
std::unique_ptr<Recording> start_gif_recording(Machine& machine, OutputFile& file, double speed,
                                               std::uint32_t lit = 0xFFFFFF,
                                               std::optional<std::uint32_t> highlight = std::nullopt);

}  // namespace pc
