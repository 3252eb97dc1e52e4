#include "machine/console.h"

#include <algorithm>
#include <cstring>

#include "machine/font.h"

namespace pc {

Console::Effect Console::put(std::uint8_t code) {
  switch (code) {
    case CARRIAGE_RETURN: column_ = 0; return {};
    case LINE_FEED: return {.scrolled = next_row()};
    case BACKSPACE:
      if (column_ > 0) --column_;
      return {};
    case BELL: return {.bell = true};
    case TAB: {
      // Spaces up to the next stop; a tab from the last stop wraps to the next row and may
      // scroll, and stops there, at column 0.
      Effect effect{.characters = 0};
      do {
        effect.scrolled = advance_with(' ') || effect.scrolled;
        ++effect.characters;
      } while (column_ % TAB_STOP != 0);
      return effect;
    }
    default: return {.scrolled = advance_with(code)};
  }
}

void Console::clear() {
  column_ = row_ = 0;
  codes_.fill(0);
}

bool Console::advance_with(std::uint8_t code) {
  draw_cell(code);
  if (++column_ < COLUMNS) return false;
  column_ = 0;
  return next_row();
}

void Console::draw_cell(std::uint8_t code) {
  const Glyph& glyph = glyph_for(code);
  const auto x = static_cast<std::uint16_t>(column_ * CELL);
  for (int line = 0; line < CELL; ++line) {
    const auto y = static_cast<std::uint16_t>(row_ * CELL + line);
    video_[VideoMemory::offset_of(x, y)] = glyph[static_cast<std::size_t>(line)];
  }
  codes_[static_cast<std::size_t>(row_ * COLUMNS + column_)] = code;
}

bool Console::next_row() {
  if (row_ + 1 < ROWS) {
    ++row_;
    return false;
  }
  // Scroll every pixel row up by one text row and clear the last text row, and the record of
  // the cells' codes with them.
  for (int y = 0; y < VideoMemory::HEIGHT; ++y) {
    auto* to = video_.data() + VideoMemory::offset_of(0, static_cast<std::uint16_t>(y));
    if (y + CELL < VideoMemory::HEIGHT) {
      const auto* from = video_.data() + VideoMemory::offset_of(0, static_cast<std::uint16_t>(y + CELL));
      std::memcpy(to, from, VideoMemory::BYTES_PER_ROW);
    } else {
      std::fill_n(to, VideoMemory::BYTES_PER_ROW, std::uint8_t{0});
    }
  }
  std::copy(codes_.begin() + COLUMNS, codes_.end(), codes_.begin());
  std::fill(codes_.end() - COLUMNS, codes_.end(), std::uint8_t{0});
  return true;
}

}  // namespace pc
