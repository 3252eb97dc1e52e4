#pragma once
#include <array>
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
  static constexpr int TAB_STOP = 8;  // a tab moves to the next multiple of this many columns

  static constexpr std::uint8_t BELL = 7;
  static constexpr std::uint8_t BACKSPACE = 8;
  static constexpr std::uint8_t TAB = 9;
  static constexpr std::uint8_t LINE_FEED = 10;
  static constexpr std::uint8_t CARRIAGE_RETURN = 13;

  // What writing one code did.
  struct Effect {
    int characters = 1;     // the characters written for it: a tab's spaces, else one
    bool scrolled = false;  // the screen scrolled up a row
    bool bell = false;      // the code was the bell
  };

  explicit Console(VideoMemory& video) : video_(video) {}

  // Writes one character code at the cursor. Carriage return goes to column 0, line feed to the
  // next row, backspace one column back, tab writes spaces up to the next tab stop, and the bell
  // draws nothing; every other code draws its cell and advances, wrapping at the right edge.
  Effect put(std::uint8_t code);
  // The screen was cleared: the cursor at the top left, no character in any cell.
  void clear();

  // The cursor and the codes of the cells: all that the console keeps beside the video memory,
  // so that a moment of a run can be shown again.
  struct State {
    int column = 0;
    int row = 0;
    std::array<std::uint8_t, COLUMNS * ROWS> codes{};
    friend bool operator==(const State&, const State&) = default;
  };
  State state() const { return {column_, row_, codes_}; }
  void restore(const State& state) {
    column_ = state.column;
    row_ = state.row;
    codes_ = state.codes;
  }

  int column() const { return column_; }
  int row() const { return row_; }
  // The code last drawn into a cell (00h for none): the cell still shows its glyph unless
  // something else drew there since.
  std::uint8_t code_at(int column, int row) const { return codes_[static_cast<std::size_t>(row * COLUMNS + column)]; }

 private:
  // Draws one cell at the cursor and advances; answers whether the screen scrolled.
  bool advance_with(std::uint8_t code);
  void draw_cell(std::uint8_t code);
  bool next_row();

  VideoMemory& video_;
  int column_ = 0;
  int row_ = 0;
  std::array<std::uint8_t, COLUMNS * ROWS> codes_{};
};

}  // namespace pc
