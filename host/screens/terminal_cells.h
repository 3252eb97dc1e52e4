#pragma once
#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/run/highlight.h"
#include "machine/video_memory.h"

// Terminal cells as the terminal screens draw them: the machine's picture in Braille, and the
// bytes that bring a terminal from the cells it shows to new ones.
namespace pc {

// A rectangle of terminal cells, in cells.
struct CellArea {
  int left = 0, top = 0, columns = 0, rows = 0;
};

// Draws the whole 640 x 200 picture into `area` of `cells`, a grid `stride` cells wide: two
// dots across and four down a cell, a dot lit when at least half the pixels it stands for are.
// `counts` is room for the work, kept between frames. Only the area's cell columns from
// `first_column` up to `end_column` are drawn, where a caller knows the others stand as they are.
void draw_braille(const VideoMemory::Bytes& picture, std::vector<char32_t>& cells, int stride, CellArea area,
                  std::vector<std::uint16_t>& counts, int first_column = 0, int end_column = INT_MAX);

void append_utf8(std::string& out, char32_t c);
// The cursor to a row and column counted from 0.
void move_to(std::string& out, int row, int column);

// The bytes that bring the cells at `area` of the terminal from `drawn` to `cells` (both
// area.columns x area.rows), only the cells that changed; `drawn` is then `cells`. A `drawn`
// of another size is unknown: the terminal is cleared and everything written.
std::string cell_changes(const std::vector<char32_t>& cells, std::vector<char32_t>& drawn, CellArea area);

// Cells with a style each: the index of the control sequence that sets it, 0 the plain one.
struct CellStyles {
  const std::vector<std::uint8_t>& now;  // a style for each of the cells
  std::vector<std::uint8_t>& drawn;      // the styles the terminal shows, kept as `drawn` is
  const std::vector<std::string>& codes;
};
// The same with styles: a cell whose style changed is written again, each run of one style
// after its sequence, and the plain style set again at the end.
std::string cell_changes(const std::vector<char32_t>& cells, std::vector<char32_t>& drawn, CellArea area,
                         const CellStyles& styles);

// The colours a picture of cells is written in: the phosphor's, and the highlight's shades over
// it, with what each cell was written in, so that a frame writes only the cells that changed.
class CellColours {
 public:
  // `colour` is the control sequence of the phosphor's colour, or empty; `shades` those of a
  // marked column's colour, a write's freshest first, then a comparison's (none: the highlight
  // is never shown).
  explicit CellColours(std::string colour = {}, std::vector<std::string> shades = {})
      : colour_(std::move(colour)), shades_(std::move(shades)) {}
  void set_colour(std::string colour) {
    colour_ = std::move(colour);
    codes_.clear();
  }
  void set_shades(std::vector<std::string> shades) {
    shades_ = std::move(shades);
    codes_.clear();
  }
  const std::string& colour() const { return colour_; }
  bool shaded() const { return !shades_.empty(); }
  int shades() const { return static_cast<int>(shades_.size()); }
  // This frame's style of each cell, all plain to begin with: where a caller marks the shades.
  std::vector<std::uint8_t>& styles() { return styles_; }
  void reset_styles(std::size_t cells) { styles_.assign(cells, 0); }
  // Whether this frame's styles differ from those the terminal shows.
  bool styles_changed() const { return shaded() && styles_ != drawn_styles_; }

  // As cell_changes, each cell in its style when there are shades, the whole frame starting in
  // the phosphor's colour.
  std::string changes(const std::vector<char32_t>& cells, std::vector<char32_t>& drawn, CellArea area);

 private:
  std::string colour_;
  std::vector<std::string> shades_;
  std::vector<std::string> codes_;          // the plain style's sequence, then the shades; made at the first frame
  std::vector<std::uint8_t> styles_;        // this frame's, a style for each cell
  std::vector<std::uint8_t> drawn_styles_;  // what the terminal shows
};

// Styles each non-blank cell of `area` of `cells` (a grid `stride` cells wide) that stands for
// a marked pixel column (see Highlight::marks), by the greatest mark of its columns: 1 for a
// write's freshest, counting up as the age falls, then FRESH + 1 for a comparison's freshest,
// and so on, to at most `shades`; the others, and every blank cell, which shows no colour, keep
// their style.
void style_highlighted(const Highlight::Ages& marks, int shades, const std::vector<char32_t>& cells, int stride,
                       CellArea area, std::vector<std::uint8_t>& styles);

}  // namespace pc
