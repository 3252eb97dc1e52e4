#include "host/screens/terminal_picture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "machine/console.h"
#include "machine/font.h"

namespace pc {
namespace {

constexpr int WIDTH = VideoMemory::WIDTH;
constexpr int HEIGHT = VideoMemory::HEIGHT;
constexpr char32_t BRAILLE = 0x2800;
// The bit of each Braille dot, by dot row (four) and dot column (two).
constexpr std::uint8_t DOT_BITS[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
// Blank cells of at least this many end a run of text: its words are placed apart.
constexpr int RUN_GAP = 3;

// Lit pixels in each byte value: a table, since the host may lack a population count
// instruction.
constexpr auto LIT_IN_BYTE = [] {
  std::array<std::uint8_t, 256> lit{};
  for (unsigned value = 0; value < 256; ++value) lit[value] = static_cast<std::uint8_t>(std::popcount(value));
  return lit;
}();

using CellBytes = std::uint64_t;  // a character cell's eight bytes, top row first

CellBytes cell_bytes(const VideoMemory& video, int column, int row) {
  CellBytes bytes = 0;
  for (int line = 0; line < Console::CELL; ++line)
    bytes = bytes << 8 | video[VideoMemory::offset_of(static_cast<std::uint16_t>(column * Console::CELL),
                                                      static_cast<std::uint16_t>(row * Console::CELL + line))];
  return bytes;
}

bool is_glyph(CellBytes bytes, std::uint8_t code) {
  CellBytes glyph = 0;
  for (std::uint8_t b : glyph_for(code)) glyph = glyph << 8 | b;
  return bytes == glyph;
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

// A run of text in one console row: where it starts and its characters, blanks inside included.
struct TextRun {
  int column;
  std::u32string text;
};

// The runs of intact character cells in one console row, and how many non-blank ones they hold.
// A cell is intact while it shows the glyph that the console last drew into it.
int text_runs(const VideoMemory& video, const Console& console, int row, std::vector<TextRun>& runs) {
  runs.clear();
  int shown = 0;
  int blanks = 0;
  for (int column = 0; column < Console::COLUMNS; ++column) {
    const CellBytes bytes = cell_bytes(video, column, row);
    const std::uint8_t code = console.code_at(column, row);
    if (bytes != 0 && !is_glyph(bytes, code)) {  // picture, not text
      blanks = RUN_GAP;
      continue;
    }
    if (bytes == 0) {
      ++blanks;
      continue;
    }
    if (runs.empty() || blanks >= RUN_GAP) runs.push_back({column, U""});
    else runs.back().text.append(static_cast<std::size_t>(blanks), U' ');
    runs.back().text.push_back(unicode_for(code));
    blanks = 0;
    ++shown;
  }
  return shown;
}

}  // namespace

void TerminalPicture::resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  drawn_.clear();
  status_drawn_.clear();
  if (too_small()) {
    area_ = {};
    cells_.clear();
    return;
  }
  // Terminal cells are about twice as tall as wide, so the 4:3 picture wants 8 columns to 3
  // rows; the width never falls below the console's 80 columns, so that its text fits.
  const int free_rows = rows - 1;
  int width = columns;
  int height = free_rows;
  if (const int wanted = (8 * height + 1) / 3; wanted < width) width = std::max(MIN_COLUMNS, wanted);
  else height = std::min(height, (3 * width + 4) / 8);
  area_ = {(columns - width) / 2, (free_rows - height) / 2, width, height};
  cells_.assign(static_cast<std::size_t>(width * height), U' ');
}

std::string TerminalPicture::frame(const VideoMemory& video, const Console& console, const Status& status) {
  if (too_small()) {
    if (!status_drawn_.empty()) return {};
    status_drawn_ = "small";
    return too_small_message();
  }
  draw_picture(video);
  draw_text(video, console);
  if (status.help) draw_help(help_lines(status));
  std::string out = changes();
  // Each frame starts in the colour: the status line's reset ends it.
  if (!out.empty()) out.insert(out.starts_with("\x1b[0m") ? 4 : 0, colour_);
  if (std::string line = status_line(status); line != status_drawn_) {
    move_to(out, rows_ - 1, 0);
    out += colour_ + "\x1b[7m" + line + "\x1b[0m";
    status_drawn_ = std::move(line);
  }
  return out;
}

void TerminalPicture::draw_picture(const VideoMemory& video) {
  // A dot is lit when at least half the pixels it stands for are. Its pixels are counted a
  // pixel row at a time, from each row's running count of lit pixels at the dots' edges.
  const int dots_across = 2 * area_.columns;
  const int dots_down = 4 * area_.rows;
  auto edges = [](int dots, int pixels) {
    std::vector<std::pair<int, int>> spans(static_cast<std::size_t>(dots));
    for (int d = 0; d < dots; ++d) {
      const int first = d * pixels / dots;
      spans[static_cast<std::size_t>(d)] = {first, std::max(first + 1, (d + 1) * pixels / dots)};
    }
    return spans;
  };
  const auto across = edges(dots_across, WIDTH);
  const auto down = edges(dots_down, HEIGHT);
  const auto stride = static_cast<std::size_t>(dots_across);
  row_counts_.resize(stride * HEIGHT);
  for (int y = 0; y < HEIGHT; ++y) {
    const std::uint8_t* bytes = video.data() + VideoMemory::offset_of(0, static_cast<std::uint16_t>(y));
    std::array<std::uint16_t, VideoMemory::BYTES_PER_ROW + 1> before{};  // lit pixels left of each byte
    for (std::size_t b = 0; b < VideoMemory::BYTES_PER_ROW; ++b)
      before[b + 1] = static_cast<std::uint16_t>(before[b] + LIT_IN_BYTE[bytes[b]]);
    auto left_of = [&](int x) {
      const auto b = static_cast<std::size_t>(x >> 3);
      const int part = x & 7;
      return before[b] + (part == 0 ? 0 : LIT_IN_BYTE[bytes[b] >> (8 - part)]);
    };
    std::uint16_t* counts = row_counts_.data() + static_cast<std::size_t>(y) * stride;
    for (std::size_t d = 0; d < stride; ++d)
      counts[d] = static_cast<std::uint16_t>(left_of(across[d].second) - left_of(across[d].first));
  }
  for (int row = 0; row < area_.rows; ++row) {
    for (int column = 0; column < area_.columns; ++column) {
      std::uint8_t bits = 0;
      for (int dy = 0; dy < 4; ++dy) {
        const auto [y0, y1] = down[static_cast<std::size_t>(4 * row + dy)];
        for (int dx = 0; dx < 2; ++dx) {
          const auto d = static_cast<std::size_t>(2 * column + dx);
          unsigned lit = 0;
          for (int y = y0; y < y1; ++y) lit += row_counts_[static_cast<std::size_t>(y) * stride + d];
          if (2 * lit >= static_cast<unsigned>((across[d].second - across[d].first) * (y1 - y0))) bits |= DOT_BITS[dy][dx];
        }
      }
      cells_[static_cast<std::size_t>(row * area_.columns + column)] = bits == 0 ? U' ' : BRAILLE + bits;
    }
  }
}

void TerminalPicture::draw_text(const VideoMemory& video, const Console& console) {
  // Each console row lands on the terminal row under its middle; where several land on one
  // (a picture of fewer than 25 rows), the one with the most text is shown.
  const int width = area_.columns;
  const int height = area_.rows;
  auto terminal_row = [&](int console_row) { return (console_row * Console::CELL + Console::CELL / 2) * height / HEIGHT; };
  auto terminal_column = [&](int console_column) { return console_column * width / Console::COLUMNS; };
  std::vector<int> best_row(static_cast<std::size_t>(height), -1);
  std::vector<int> best_count(static_cast<std::size_t>(height), 0);
  std::vector<std::vector<TextRun>> runs(Console::ROWS);
  for (int row = 0; row < Console::ROWS; ++row) {
    const int count = text_runs(video, console, row, runs[static_cast<std::size_t>(row)]);
    const auto at = static_cast<std::size_t>(terminal_row(row));
    if (count > best_count[at]) {
      best_count[at] = count;
      best_row[at] = row;
    }
  }
  for (int at = 0; at < height; ++at) {
    const int row = best_row[static_cast<std::size_t>(at)];
    if (row < 0) continue;
    int free_from = 0;
    for (const TextRun& run : runs[static_cast<std::size_t>(row)]) {
      const int length = static_cast<int>(run.text.size());
      const int start = std::max(free_from, terminal_column(run.column));
      // The cells the run's picture covers are cleared of its glyphs' dots, on every terminal
      // row whose middle lies in the console row, and the characters written on the one.
      const int end = std::min(width, std::max(start + length, terminal_column(run.column + length)));
      for (int t = 0; t < height; ++t) {
        const int middle = (2 * t + 1) * HEIGHT / (2 * height);
        if (t != at && middle / Console::CELL != row) continue;
        for (int c = start; c < end; ++c) cells_[static_cast<std::size_t>(t * width + c)] = U' ';
      }
      for (int i = 0; i < length && start + i < width; ++i)
        cells_[static_cast<std::size_t>(at * width + start + i)] = run.text[static_cast<std::size_t>(i)];
      free_from = end + 1;
    }
  }
}

void TerminalPicture::draw_help(const std::vector<std::string>& lines) {
  const HelpBox box = help_box(lines, area_.columns, area_.rows);
  for (int row = 0; row < box.rows; ++row)
    for (int column = 0; column < box.columns; ++column)
      cells_[static_cast<std::size_t>((box.top + row) * area_.columns + box.left + column)] =
          static_cast<char32_t>(box.cell(lines, row, column));
}

std::string TerminalPicture::changes() {
  std::string out;
  if (drawn_.size() != cells_.size()) {
    out = "\x1b[0m\x1b[H\x1b[2J";
    drawn_.assign(cells_.size(), U' ');
    status_drawn_.clear();
  }
  int cursor_row = -1, cursor_column = -1;
  for (int row = 0; row < area_.rows; ++row) {
    for (int column = 0; column < area_.columns; ++column) {
      const auto at = static_cast<std::size_t>(row * area_.columns + column);
      if (cells_[at] == drawn_[at]) continue;
      const int screen_row = area_.top + row;
      const int screen_column = area_.left + column;
      if (screen_row != cursor_row || screen_column != cursor_column) move_to(out, screen_row, screen_column);
      append_utf8(out, cells_[at]);
      drawn_[at] = cells_[at];
      cursor_row = screen_row;
      cursor_column = screen_column + 1;
    }
  }
  return out;
}

std::string TerminalPicture::status_line(const Status& status) const {
  constexpr std::string_view HINT = "F1 help ";
  constexpr std::string_view KEYS = "F1 help  F5 pause  F6 step  F9 slower  F10 faster  F12 max ";
  const auto width = static_cast<std::size_t>(columns_);
  // A space at each end, and three before the hint.
  std::string line = " " + status_text(status, width - 1 - 3 - HINT.size(), "   ");
  const std::string_view keys = line.size() + 3 + KEYS.size() <= width ? KEYS : HINT;
  line += std::string(width - line.size() - keys.size(), ' ');
  line += keys;
  return line;
}

std::string TerminalPicture::too_small_message() const {
  const std::string lines[] = {
      "Terminal too small",
      std::to_string(MIN_COLUMNS) + " x " + std::to_string(MIN_ROWS) + " needed, this is " + std::to_string(columns_) +
          " x " + std::to_string(rows_),
  };
  std::string out = "\x1b[0m\x1b[H\x1b[2J";
  const int first = std::max(0, rows_ / 2 - 1);
  for (int i = 0; i < 2 && first + i < rows_; ++i) {
    std::string line = lines[i].substr(0, static_cast<std::size_t>(std::max(columns_, 0)));
    move_to(out, first + i, std::max(0, (columns_ - static_cast<int>(line.size())) / 2));
    out += line;
  }
  return out;
}

}  // namespace pc
