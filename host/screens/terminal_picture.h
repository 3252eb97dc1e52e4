#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/screens/pacing.h"
#include "host/screens/terminal_cells.h"
#include "machine/console.h"
#include "machine/video_memory.h"

namespace pc {

// The picture of the machine as terminal cells: Braille characters, two dots across and four
// down a cell, for the graphics, and real characters (code page 437's, in Unicode) wherever the
// screen still shows an intact character cell of the console, so that a reader sees the
// program's text as text. Each frame answers the bytes that bring the terminal from the last
// frame to this one: only the cells that changed, with the cursor moves between them.
class TerminalPicture {
 public:
  static constexpr int MIN_COLUMNS = 80;
  static constexpr int MIN_ROWS = 24;  // the picture and the status line under it

  // The terminal's size; the next frame redraws everything.
  void resize(int columns, int rows);
  // The control sequence that colours the picture and the status line (empty: the terminal's
  // own colours).
  void set_colour(std::string sequence) { colours_.set_colour(std::move(sequence)); }
  // The control sequences of a marked column's colour, a write's from the freshest down to the
  // oldest, then a comparison's likewise; none: no highlight.
  void set_highlight(std::vector<std::string> shades) { colours_.set_shades(std::move(shades)); }
  std::string frame(const VideoMemory& video, const Console& console, const Status& status);

  // Where the picture stands in the terminal, in cells.
  struct Area {
    int left = 0, top = 0, columns = 0, rows = 0;
  };
  Area area() const { return area_; }
  bool too_small() const { return columns_ < MIN_COLUMNS || rows_ < MIN_ROWS; }
  // The cells of the last frame, row after row (code points, a space for an empty cell).
  const std::vector<char32_t>& cells() const { return cells_; }

 private:
  // The Braille cells of `video`, redrawn only in the cell columns whose pixels changed since
  // the picture last drawn (all of them after a resize).
  void draw_picture(const VideoMemory::Bytes& video);
  void draw_text(const VideoMemory& video, const Console& console);
  void draw_help(const std::vector<std::string>& lines);
  // Each cell's style: 0 plain, else the index in codes of its columns' greatest mark as `marked`.
  void style_cells(const Highlight* highlight, Highlighting marked);
  std::string too_small_message() const;

  int columns_ = 0, rows_ = 0;
  Area area_;
  std::vector<char32_t> cells_;  // this frame, area_.columns x area_.rows
  std::vector<char32_t> drawn_;  // what the terminal shows now; empty when unknown
  bool cells_shown_ = false;     // drawn_ holds cells_, made since from the same as them
  std::string status_drawn_;
  CellColours colours_;
  std::vector<std::uint16_t> row_counts_;  // lit pixels of each pixel row under each dot
  // What the cells were made from: the picture, the console's characters and the help shown,
  // so that a frame of the same makes none of them again; and the picture's Braille alone.
  bool made_ = false;
  VideoMemory::Bytes made_video_{};
  std::array<std::uint8_t, Console::COLUMNS * Console::ROWS> made_codes_{};
  std::vector<std::string> made_help_;
  std::vector<char32_t> braille_;
};

// Appends the status line, in reverse video on the terminal's bottom row, when it differs from
// `drawn`, which then holds it.
// `colour` is the escape sequence of the phosphor's colour, or empty.
void append_status_line(std::string& out, const Status& status, int columns, int rows, std::string& drawn,
                        const std::string& colour);

}  // namespace pc
