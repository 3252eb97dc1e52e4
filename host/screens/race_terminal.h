#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/run/look.h"
#include "host/screens/terminal_cells.h"
#include "host/show/race_watch.h"

namespace pc {

// The race as terminal cells: the machines' pictures as Braille tiles in a grid sized to the
// terminal, each under a label row, and the status line at the bottom. Below the size where a
// tile stays legible, a message says so instead.
class RaceTerminalPicture {
 public:
  // The smallest tile picture, in cells: 64 x 48 dots, where the bars still read as bars.
  static constexpr int MIN_TILE_COLUMNS = 32;
  static constexpr int MIN_TILE_ROWS = 12;

  // `colour` is the control sequence of the phosphor's colour, or empty; `shades` those of a
  // marked column's colour, as highlight_shades makes them (none: the highlight is never shown).
  explicit RaceTerminalPicture(std::size_t tiles, std::string colour = {}, std::vector<std::string> shades = {})
      : tiles_(tiles), colours_(std::move(colour), std::move(shades)) {}
  // The terminal's size; the next frame redraws everything.
  void resize(int columns, int rows);
  std::string frame(const Race& race, const Status& status);
  bool too_small() const { return areas_.empty(); }
  // Each tile's picture, in the order of the race; its label is the row above.
  const std::vector<CellArea>& areas() const { return areas_; }
  // The cells of the last frame above the status line, row after row.
  const std::vector<char32_t>& cells() const { return cells_; }

 private:
  // Draws the tile's picture where it changed since `shown`, which then holds it.
  void draw_changes(const VideoMemory::Bytes& screen, const CellArea& area, std::optional<VideoMemory::Bytes>& shown);

  std::size_t tiles_;
  CellColours colours_;
  int columns_ = 0, rows_ = 0;
  std::vector<CellArea> areas_;
  std::vector<char32_t> cells_;  // everything above the status line
  std::vector<char32_t> drawn_;
  std::string status_drawn_;
  std::vector<std::uint16_t> counts_;
  std::vector<std::optional<VideoMemory::Bytes>> shown_;  // each tile's picture as drawn, none when not
  bool help_drawn_ = false;
};

// The largest tiles of `count` at 4:3 that fit a terminal of `columns` x `rows` with a label
// row above each, a column between tiles and the status line at the bottom, centred; none when
// they would be smaller than the least legible.
std::vector<CellArea> race_tile_areas(std::size_t count, int columns, int rows);

// The words of `text` from its start that fit `room` characters, never a word cut: none when
// the first does not fit. A comma or spaces before the cut go with it.
std::string words_that_fit(std::string_view text, std::size_t room);

// The race on the terminal of standard input and output, lit dots and labels in the phosphor's
// colour where the terminal has colours; null, with the reason in `error`, when that is not a
// terminal.
std::unique_ptr<RaceView> make_race_terminal(std::size_t tiles, Phosphor colour, std::string& error);

}  // namespace pc
