#pragma once
// A GIF read back whole by giflib's own reader, for the tests of the recordings.
#ifdef SORTTEST_HAVE_GIF
#include <gif_lib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sorttest::testing {

struct GifCloser {
  void operator()(GifFileType* gif) const;
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// The GIF at `path` with all its frames read, or null with the failure noted.
GifFile read_gif(const std::string& path);
// Its global colour map, each entry as 0xRRGGBB.
std::vector<std::uint32_t> palette_of(const GifFileType& gif);

}  // namespace sorttest::testing
#endif
