/*
 * Reads a GIF through giflib for the tests and lists its global colour map as plain numbers; the
 * handle closes the file when it goes out of scope.
 */
#include "support/host/gif_file.h"

#ifdef SORTTEST_HAVE_GIF
#include <gtest/gtest.h>

namespace sorttest::testing {

void GifCloser::operator()(GifFileType* gif) const {
  int error = 0;
  DGifCloseFile(gif, &error);
}

GifFile read_gif(const std::string& path) {
  int error = 0;
  GifFile gif(DGifOpenFileName(path.c_str(), &error));
  if (!gif) {
    ADD_FAILURE() << path << " does not open: " << GifErrorString(error);
    return gif;
  }
  EXPECT_EQ(DGifSlurp(gif.get()), GIF_OK) << GifErrorString(gif->Error);
  return gif;
}

std::vector<std::uint32_t> palette_of(const GifFileType& gif) {
  std::vector<std::uint32_t> palette;
  // Without a global colour map the palette comes back empty.
  for (int i = 0; gif.SColorMap != nullptr && i < gif.SColorMap->ColorCount; ++i) {
    const GifColorType& c = gif.SColorMap->Colors[i];
    // Red 255, green 128 and blue 0 give 0xFF8000.
    palette.push_back(static_cast<std::uint32_t>(c.Red) << 16 | static_cast<std::uint32_t>(c.Green) << 8 | c.Blue);
  }
  return palette;
}

}  // namespace sorttest::testing
#endif
