#include "machine/console.h"

#include <algorithm>
#include <cstring>

#include "machine/font.h"

namespace pc {

bool Console::put(std::uint8_t code) {
  switch (code) {
    case '\r':
      column_ = 0;
      return false;
    case '\n':
      return next_row();
    case '\b':
      if (column_ > 0) --column_;
      return false;
    case 7:  // the bell has no picture
      return false;
    default:
      draw_cell(code);
      if (++column_ < COLUMNS) return false;
      column_ = 0;
      return next_row();
  }
}

void Console::draw_cell(std::uint8_t code) {
  const Glyph& glyph = glyph_for(code);
  const auto x = static_cast<std::uint16_t>(column_ * CELL);
  for (int line = 0; line < CELL; ++line) {
    const auto y = static_cast<std::uint16_t>(row_ * CELL + line);
    video_[VideoMemory::offset_of(x, y)] = glyph[static_cast<std::size_t>(line)];
  }
}

bool Console::next_row() {
  if (row_ + 1 < ROWS) {
    ++row_;
    return false;
  }
  // Scroll every pixel row up by one text row and clear the last text row.
  for (int y = 0; y < VideoMemory::HEIGHT; ++y) {
    auto* to = video_.data() + VideoMemory::offset_of(0, static_cast<std::uint16_t>(y));
    if (y + CELL < VideoMemory::HEIGHT) {
      const auto* from = video_.data() + VideoMemory::offset_of(0, static_cast<std::uint16_t>(y + CELL));
      std::memcpy(to, from, VideoMemory::BYTES_PER_ROW);
    } else {
      std::fill_n(to, VideoMemory::BYTES_PER_ROW, std::uint8_t{0});
    }
  }
  return true;
}

}  // namespace pc
