#include "host/screens/terminal_picture.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/screens/terminal_cells.h"
#include "machine/console.h"
#include "machine/font.h"

namespace pc {
namespace {

constexpr int HEIGHT = VideoMemory::HEIGHT;
// Blank cells of at least this many end a run of text: its words are placed apart.
constexpr int RUN_GAP = 3;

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
  cells_shown_ = false;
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
  braille_ = cells_;
  made_ = false;
  colours_.reset_styles(cells_.size());
}

std::string TerminalPicture::frame(const VideoMemory& video, const Console& console, const Status& status) {
  if (too_small()) {
    if (!status_drawn_.empty()) return {};
    status_drawn_ = "small";
    return too_small_message();
  }
  // The same picture, characters and help make the same cells: only the status and the
  // highlight's shades can have changed.
  std::vector<std::string> help = status.help ? help_lines(status) : std::vector<std::string>{};
  const auto& codes = console.state().codes;
  if (!made_ || video.bytes() != made_video_ || codes != made_codes_ || help != made_help_) {
    draw_picture(video.bytes());
    cells_ = braille_;
    draw_text(video, console);
    if (status.help) draw_help(help);
    made_codes_ = codes;
    made_help_ = std::move(help);
    cells_shown_ = false;
  }
  if (drawn_.size() != cells_.size()) status_drawn_.clear();  // the whole terminal is cleared
  const CellArea at{area_.left, area_.top, area_.columns, area_.rows};
  if (colours_.shaded()) style_cells(status.highlight, status.marked);
  // Cells the terminal shows already, in the styles it shows them in, need no looking at: a
  // frame that changes only the status costs the status line.
  std::string out;
  if (!cells_shown_ || colours_.styles_changed()) out = colours_.changes(cells_, drawn_, at);
  cells_shown_ = true;
  append_status_line(out, status, columns_, rows_, status_drawn_, colours_.colour());
  return out;
}

void TerminalPicture::draw_picture(const VideoMemory::Bytes& video) {
  const CellArea whole{0, 0, area_.columns, area_.rows};
  if (!made_) {
    draw_braille(video, braille_, area_.columns, whole, row_counts_);
    made_video_ = video;
    made_ = true;
    return;
  }
  // The byte columns of the picture with a changed byte in any pixel row.
  std::array<bool, VideoMemory::BYTES_PER_ROW> changed{};
  for (int y = 0; y < HEIGHT; ++y) {
    const std::size_t row = VideoMemory::offset_of(0, static_cast<std::uint16_t>(y));
    for (std::size_t b = 0; b < VideoMemory::BYTES_PER_ROW; ++b)
      changed[b] = changed[b] || video[row + b] != made_video_[row + b];
  }
  made_video_ = video;
  // A cell column stands for the pixels from its left edge to its right one (see draw_braille);
  // a byte either side more is redrawn as well, which draws the same.
  const int width = area_.columns;
  const auto touched = [&](int column) {
    const int first = std::max(0, column * VideoMemory::WIDTH / width / 8 - 1);
    const int last = std::min(static_cast<int>(VideoMemory::BYTES_PER_ROW) - 1,
                              ((column + 1) * VideoMemory::WIDTH / width + 1) / 8 + 1);
    for (int b = first; b <= last; ++b)
      if (changed[static_cast<std::size_t>(b)]) return true;
    return false;
  };
  for (int column = 0; column < width;) {
    if (!touched(column)) {
      ++column;
      continue;
    }
    int end = column + 1;
    while (end < width && touched(end)) ++end;
    draw_braille(video, braille_, width, whole, row_counts_, column, end);
    column = end;
  }
}

void TerminalPicture::draw_text(const VideoMemory& video, const Console& console) {
  // Each console row lands on the terminal row under its middle; where several land on one
  // (a picture of fewer than 25 rows), the one with the most text is shown.
  const int width = area_.columns;
  const int height = area_.rows;
  auto terminal_row = [&](int console_row) {
    return (console_row * Console::CELL + Console::CELL / 2) * height / HEIGHT;
  };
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

void TerminalPicture::style_cells(const Highlight* highlight, Highlighting marked) {
  std::vector<std::uint8_t>& styles = colours_.styles();
  std::fill(styles.begin(), styles.end(), 0);
  if (highlight == nullptr) return;
  style_highlighted(highlight->marks(marked), colours_.shades(), cells_, area_.columns,
                    {0, 0, area_.columns, area_.rows}, styles);
}

void TerminalPicture::draw_help(const std::vector<std::string>& lines) {
  const HelpBox box = help_box(lines, area_.columns, area_.rows);
  for (int row = 0; row < box.rows; ++row)
    for (int column = 0; column < box.columns; ++column)
      cells_[static_cast<std::size_t>((box.top + row) * area_.columns + box.left + column)] =
          static_cast<char32_t>(box.cell(lines, row, column));
}

void append_status_line(std::string& out, const Status& status, int columns, int rows, std::string& drawn,
                        const std::string& colour) {
  constexpr std::string_view HINT = "F1 help ";
  constexpr std::string_view KEYS = "F1 help  F5 pause  F6 step  F9 slower  F10 faster  F12 max ";
  // The phase's progress as a bar between the fields and the keys, where it has room: this
  // many cells at least and at most, three spaces each side.
  constexpr std::size_t BAR_LEAST = 10, BAR_MOST = 40, BAR_MARGIN = 3;
  const auto width = static_cast<std::size_t>(columns);
  // A space at each end, and three before the hint.
  std::string line = " " + status_text(status, width - 1 - 3 - HINT.size(), "   ");
  const std::string_view keys = line.size() + 3 + KEYS.size() <= width ? KEYS : HINT;
  std::size_t gap = width - line.size() - keys.size();
  if (status.done >= 0 && gap >= BAR_LEAST + 2 * BAR_MARGIN) {
    const std::size_t cells = std::min(BAR_MOST, gap - 2 * BAR_MARGIN);
    const auto full = static_cast<std::size_t>(status.done * static_cast<double>(cells));
    line += std::string(BAR_MARGIN, ' ');
    for (std::size_t cell = 0; cell < cells; ++cell) line += cell < full ? "\u2501" : "\u2500";  // heavy, then light
    gap -= BAR_MARGIN + cells;
  }
  line += std::string(gap, ' ');
  line += keys;
  if (line == drawn) return;
  move_to(out, rows - 1, 0);
  out += colour + "\x1b[7m" + line + "\x1b[0m";
  drawn = std::move(line);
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
