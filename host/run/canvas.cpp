/*
 * Paints rectangles, text and the adapter's picture into one row-by-row array of grey bytes. Each
 * drawing method writes through fill, whose clipping lets a caller place things partly or wholly
 * off the canvas. Later drawing overwrites earlier, without blending.
 */
#include "host/run/canvas.h"

#include <algorithm>

#include "machine/font.h"

namespace pc {
namespace {

constexpr int GLYPH = 8;

}  // namespace

Canvas::Canvas(int width, int height, std::uint8_t background)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), background) {}

void Canvas::fill(int left, int top, int width, int height, std::uint8_t grey) {
  // A zero or negative width or height leaves an empty range and draws nothing.
  for (int y = std::max(top, 0); y < std::min(top + height, height_); ++y)
    for (int x = std::max(left, 0); x < std::min(left + width, width_); ++x) pixels_[index(x, y)] = grey;
}

void Canvas::text(int left, int top, std::string_view text, std::uint8_t grey) {
  for (std::size_t c = 0; c < text.size(); ++c) {
    const Glyph& glyph = glyph_for(static_cast<std::uint8_t>(text[c]));
    const int cell = left + static_cast<int>(c) * GLYPH;
    // Bit 7 is the leftmost column; clear bits are skipped, so the background shows between
    // strokes.
    for (int row = 0; row < GLYPH; ++row)
      for (int column = 0; column < GLYPH; ++column)
        if ((glyph[static_cast<std::size_t>(row)] >> (7 - column) & 1) != 0) fill(cell + column, top + row, 1, 1, grey);
  }
}

void Canvas::screen(int left, int top, const VideoMemory::Bytes& picture, int width, int height) {
  for (int y = 0; y < height; ++y) {
    const int first_row = y * VideoMemory::HEIGHT / height;
    // At least one source row, or covered would be zero when enlarging: at height 240, y = 0 gives
    // rows 0 to 0, widened to 0 to 1.
    const int end_row = std::max(first_row + 1, (y + 1) * VideoMemory::HEIGHT / height);
    for (int x = 0; x < width; ++x) {
      const int first_column = x * VideoMemory::WIDTH / width;
      const int end_column = std::max(first_column + 1, (x + 1) * VideoMemory::WIDTH / width);
      int lit = 0;
      for (int row = first_row; row < end_row; ++row)
        for (int column = first_column; column < end_column; ++column) lit += lit_in(picture, column, row) ? 1 : 0;
      const int covered = (end_row - first_row) * (end_column - first_column);
      // One lit pixel of two gives 1 * 255 / 2 = 127.
      fill(left + x, top + y, 1, 1, static_cast<std::uint8_t>(lit * 255 / covered));
    }
  }
}

void Canvas::picture(int left, int top, const VideoMemory::Bytes& picture) {
  for (int y = 0; y < VideoMemory::HEIGHT; ++y)
    for (int x = 0; x < VideoMemory::WIDTH; ++x) fill(left + x, top + y, 1, 1, lit_in(picture, x, y) ? 255 : 0);
}

}  // namespace pc
