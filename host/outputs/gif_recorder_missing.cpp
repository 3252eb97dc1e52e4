// The recording when this build has no giflib: none, and the options say so before any run.
#include "host/outputs/gif_recorder.h"

namespace pc {

bool gif_recording_built() { return false; }

std::unique_ptr<GifWriter> open_gif(std::FILE*, int, int, std::span<const std::uint32_t>) { return nullptr; }

std::unique_ptr<Recording> start_gif_recording(Machine&, OutputFile&, double, std::uint32_t, const RecordedMarks&) {
  return nullptr;
}

}  // namespace pc
