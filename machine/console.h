#pragma once
#include <cstdint>

#include "machine/video_memory.h"

namespace pc {

// The text console of the graphics mode: 80 x 25 character cells of 8 x 8 pixels drawn into
// the graphics memory at a cursor, behaving as a teletype.
class Console {
 public:
  static constexpr int COLUMNS = 80;
  static constexpr int ROWS = 25;
  static constexpr int CELL = 8;

  explicit Console(VideoMemory& video) : video_(video) {}

  // Writes one character code at the cursor. Carriage return goes to column 0, line feed to the
  // next row, backspace one column back; other codes draw their cell and advance, wrapping at
  // the right edge. Answers whether the screen scrolled.
  bool put(std::uint8_t code);
  void home() { column_ = row_ = 0; }

  int column() const { return column_; }
  int row() const { return row_; }

 private:
  void draw_cell(std::uint8_t code);
  bool next_row();

  VideoMemory& video_;
  int column_ = 0;
  int row_ = 0;
};

}  // namespace pc
