#include "host/screens/terminal_cells.h"

#include <algorithm>
#include <array>
#include <bit>

namespace pc {
namespace {

constexpr int WIDTH = VideoMemory::WIDTH;
constexpr int HEIGHT = VideoMemory::HEIGHT;
constexpr char32_t BRAILLE = 0x2800;
// The bit of each Braille dot, by dot row (four) and dot column (two).
constexpr std::uint8_t DOT_BITS[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
// Lit pixels in each byte value: a table, since the host may lack a population count
// instruction.
constexpr auto LIT_IN_BYTE = [] {
  std::array<std::uint8_t, 256> lit{};
  for (unsigned value = 0; value < 256; ++value) lit[value] = static_cast<std::uint8_t>(std::popcount(value));
  return lit;
}();

}  // namespace

void draw_braille(const VideoMemory::Bytes& picture, std::vector<char32_t>& cells, int stride, CellArea area,
                  std::vector<std::uint16_t>& counts, int first_column, int end_column) {
  first_column = std::max(first_column, 0);
  end_column = std::min(end_column, area.columns);
  // A dot is lit when at least half the pixels it stands for are. Its pixels are counted a
  // pixel row at a time, from each row's running count of lit pixels at the dots' edges.
  const int dots_across = 2 * area.columns;
  const int dots_down = 4 * area.rows;
  auto edges = [](int dots, int pixels) {
    std::vector<std::pair<int, int>> spans;
    for (int d = 0; d < dots; ++d) {
      const int first = d * pixels / dots;
      spans.emplace_back(first, std::max(first + 1, (d + 1) * pixels / dots));
    }
    return spans;
  };
  const auto across = edges(dots_across, WIDTH);
  const auto down = edges(dots_down, HEIGHT);
  const auto dots = static_cast<std::size_t>(dots_across);
  counts.resize(dots * HEIGHT);
  for (int y = 0; y < HEIGHT; ++y) {
    const std::uint8_t* bytes = picture.data() + VideoMemory::offset_of(0, static_cast<std::uint16_t>(y));
    std::array<std::uint16_t, VideoMemory::BYTES_PER_ROW + 1> before{};  // lit pixels left of each byte
    for (std::size_t b = 0; b < VideoMemory::BYTES_PER_ROW; ++b)
      before[b + 1] = static_cast<std::uint16_t>(before[b] + LIT_IN_BYTE[bytes[b]]);
    auto left_of = [&](int x) {
      const auto b = static_cast<std::size_t>(x >> 3);
      const int part = x & 7;
      return before[b] + (part == 0 ? 0 : LIT_IN_BYTE[bytes[b] >> (8 - part)]);
    };
    std::uint16_t* row = counts.data() + static_cast<std::size_t>(y) * dots;
    for (auto d = static_cast<std::size_t>(2 * first_column); d < static_cast<std::size_t>(2 * end_column); ++d)
      row[d] = static_cast<std::uint16_t>(left_of(across[d].second) - left_of(across[d].first));
  }
  for (int row = 0; row < area.rows; ++row) {
    for (int column = first_column; column < end_column; ++column) {
      std::uint8_t bits = 0;
      for (int dy = 0; dy < 4; ++dy) {
        const auto [y0, y1] = down[static_cast<std::size_t>(4 * row + dy)];
        for (int dx = 0; dx < 2; ++dx) {
          const auto d = static_cast<std::size_t>(2 * column + dx);
          unsigned lit = 0;
          for (int y = y0; y < y1; ++y) lit += counts[static_cast<std::size_t>(y) * dots + d];
          if (2 * lit >= static_cast<unsigned>((across[d].second - across[d].first) * (y1 - y0)))
            bits |= DOT_BITS[dy][dx];
        }
      }
      cells[static_cast<std::size_t>((area.top + row) * stride + area.left + column)] =
          bits == 0 ? U' ' : BRAILLE + bits;
    }
  }
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

void move_to(std::string& out, int row, int column) {
  out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

namespace {

// Never a cell's character: what the terminal shows where a cell is yet to be written.
constexpr char32_t UNWRITTEN = 0;

// Both forms of cell_changes: `styles` null for cells without. With `paint_blanks`, the blank
// cells of a terminal cleared are written too, in the colour of the frame, so that a terminal
// that clears in its own colours shows the area in the frame's.
std::string changes(const std::vector<char32_t>& cells, std::vector<char32_t>& drawn, CellArea area,
                    const CellStyles* styles, bool paint_blanks = false) {
  std::string out;
  if (drawn.size() != cells.size()) {
    out = "\x1b[0m\x1b[H\x1b[2J";
    drawn.assign(cells.size(), paint_blanks ? UNWRITTEN : U' ');
    if (styles != nullptr) styles->drawn.assign(cells.size(), 0);
  }
  int cursor_row = -1, cursor_column = -1;
  std::uint8_t style = 0;  // the style the terminal writes in
  for (int row = 0; row < area.rows; ++row) {
    for (int column = 0; column < area.columns; ++column) {
      const auto at = static_cast<std::size_t>(row * area.columns + column);
      const std::uint8_t wanted = styles != nullptr ? styles->now[at] : 0;
      if (cells[at] == drawn[at] && (styles == nullptr || wanted == styles->drawn[at])) continue;
      const int screen_row = area.top + row;
      const int screen_column = area.left + column;
      if (screen_row != cursor_row || screen_column != cursor_column) move_to(out, screen_row, screen_column);
      if (wanted != style) out += styles->codes[style = wanted];
      append_utf8(out, cells[at]);
      drawn[at] = cells[at];
      if (styles != nullptr) styles->drawn[at] = wanted;
      cursor_row = screen_row;
      cursor_column = screen_column + 1;
    }
  }
  if (style != 0) out += styles->codes[0];
  return out;
}

}  // namespace

std::string cell_changes(const std::vector<char32_t>& cells, std::vector<char32_t>& drawn, CellArea area) {
  return changes(cells, drawn, area, nullptr);
}

std::string cell_changes(const std::vector<char32_t>& cells, std::vector<char32_t>& drawn, CellArea area,
                         const CellStyles& styles) {
  return changes(cells, drawn, area, &styles);
}

void style_highlighted(const Highlight::Ages& marks, int shades, const std::vector<char32_t>& cells, int stride,
                       CellArea area, std::vector<std::uint8_t>& styles) {
  // A cell stands for the pixel columns of its two dots across; the greatest mark of them (a
  // comparison's, else the freshest) styles it.
  const int width = area.columns;
  for (int column = 0; column < width; ++column) {
    const auto first = marks.begin() + column * VideoMemory::WIDTH / width;
    const auto end = marks.begin() + (column + 1) * VideoMemory::WIDTH / width;
    const std::uint8_t mark = *std::max_element(first, std::max(end, first + 1));
    if (mark == 0) continue;
    // The shades are in the order of a recording's palette, after its black and lit.
    const auto style = static_cast<std::uint8_t>(std::min(shades, mark_entry(mark) - 1));
    // A blank cell shows no colour: it is left plain, so that nothing is written for it.
    for (int row = 0; row < area.rows; ++row)
      if (const auto at = static_cast<std::size_t>((area.top + row) * stride + area.left + column); cells[at] != U' ')
        styles[at] = style;
  }
}

std::string CellColours::changes(const std::vector<char32_t>& cells, std::vector<char32_t>& drawn, CellArea area) {
  std::string out;
  // A colour paints the blanks: the PC's black behind the picture.
  const bool paint_blanks = !colour_.empty();
  if (shades_.empty()) {
    out = pc::changes(cells, drawn, area, nullptr, paint_blanks);
  } else {
    if (codes_.empty()) {
      codes_.push_back("\x1b[0m" + colour_);
      codes_.insert(codes_.end(), shades_.begin(), shades_.end());
    }
    const CellStyles styles{styles_, drawn_styles_, codes_};
    out = pc::changes(cells, drawn, area, &styles, paint_blanks);
  }
  // Each frame starts in the colour: the status line's reset ends it.
  if (!out.empty()) out.insert(out.starts_with("\x1b[0m") ? 4 : 0, colour_);
  return out;
}

}  // namespace pc
