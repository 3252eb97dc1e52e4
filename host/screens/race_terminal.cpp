#include "host/screens/race_terminal.h"

#include <algorithm>
#include <utility>

#include "host/screens/raw_terminal.h"
#include "host/screens/terminal.h"
#include "host/screens/terminal_picture.h"
#include "machine/machine.h"

namespace pc {

std::vector<CellArea> race_tile_areas(std::size_t count, int columns, int rows) {
  if (count == 0) return {};
  const int tiles = static_cast<int>(count);
  int best_across = 0, best_width = 0, best_height = 0;
  for (int across = 1; across <= tiles; ++across) {
    const int down = (tiles + across - 1) / across;
    const int free_width = (columns - (across - 1)) / across;
    const int free_height = (rows - 1) / down - 1;
    // Terminal cells are about twice as tall as wide: the 4:3 picture wants 8 columns to 3 rows.
    const int width = std::min(free_width, 8 * free_height / 3);
    const int height = std::min(free_height, (3 * width + 4) / 8);
    if (width >= RaceTerminalPicture::MIN_TILE_COLUMNS && height >= RaceTerminalPicture::MIN_TILE_ROWS &&
        width > best_width) {
      best_across = across;
      best_width = width;
      best_height = height;
    }
  }
  if (best_across == 0) return {};
  const int down = (tiles + best_across - 1) / best_across;
  const int left = (columns - (best_across * (best_width + 1) - 1)) / 2;
  const int top = (rows - 1 - down * (best_height + 1)) / 2;
  std::vector<CellArea> areas;
  for (int i = 0; i < tiles; ++i)
    areas.push_back({left + i % best_across * (best_width + 1), top + i / best_across * (best_height + 1) + 1,
                     best_width, best_height});
  return areas;
}

std::string words_that_fit(std::string_view text, std::size_t room) {
  if (text.size() <= room) return std::string(text);
  // The last word that ends within the room is the one before the space that follows it.
  std::size_t end = text.rfind(' ', room);
  while (end != std::string_view::npos && end > 0 && (text[end - 1] == ' ' || text[end - 1] == ',')) --end;
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end));
}

void RaceTerminalPicture::resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  areas_ = race_tile_areas(tiles_, columns, rows);
  shown_.assign(areas_.size(), std::nullopt);
  drawn_.clear();
  status_drawn_.clear();
  cells_.assign(too_small() ? 0 : static_cast<std::size_t>(columns * (rows - 1)), U' ');
  colours_.reset_styles(cells_.size());
}

void RaceTerminalPicture::draw_changes(const VideoMemory::Bytes& screen, const CellArea& area,
                                       std::optional<VideoMemory::Bytes>& shown) {
  // At a frame of a paced race a machine has redrawn a few bars, or nothing: only the cell
  // columns over the pixel columns that changed are counted again, a column more each side for
  // the dots that straddle them.
  int first = 0, end = area.columns;
  if (shown) {
    std::size_t low = VideoMemory::BYTES_PER_ROW, high = 0;
    for (std::size_t row = 0; row < VideoMemory::HEIGHT; ++row) {
      const std::size_t offset = VideoMemory::offset_of(0, static_cast<std::uint16_t>(row));
      for (std::size_t b = 0; b < VideoMemory::BYTES_PER_ROW; ++b)
        if (screen[offset + b] != (*shown)[offset + b]) {
          low = std::min(low, b);
          high = std::max(high, b + 1);
        }
    }
    if (high == 0) return;
    first = static_cast<int>(low * 8) * area.columns / VideoMemory::WIDTH - 1;
    end = static_cast<int>(high * 8) * area.columns / VideoMemory::WIDTH + 2;
  }
  draw_braille(screen, cells_, columns_, area, counts_, first, end);
  shown = screen;
}

std::string RaceTerminalPicture::frame(const Race& race, const Status& status) {
  if (too_small()) {
    if (!status_drawn_.empty()) return {};
    status_drawn_ = "small";
    std::string out = "\x1b[0m\x1b[H\x1b[2J";
    const std::string lines[] = {
        "Terminal too small for the race",
        std::to_string(tiles_) + " tiles of " + std::to_string(MIN_TILE_COLUMNS) + " x " +
            std::to_string(MIN_TILE_ROWS) + " cells or more, each under a label, do not fit " +
            std::to_string(columns_) + " x " + std::to_string(rows_),
    };
    for (int i = 0; i < 2; ++i) {
      const std::string line = lines[i].substr(0, static_cast<std::size_t>(std::max(columns_, 0)));
      move_to(out, std::max(0, rows_ / 2 - 1 + i), std::max(0, (columns_ - static_cast<int>(line.size())) / 2));
      out += line;
    }
    return out;
  }
  const std::vector<Race::Label> labels = race.labels();
  if (help_drawn_) {
    // The cells the help covered are drawn again, the ones between the tiles blank.
    std::fill(cells_.begin(), cells_.end(), U' ');
    for (std::optional<VideoMemory::Bytes>& shown : shown_) shown.reset();
    help_drawn_ = false;
  }
  for (std::size_t i = 0; i < areas_.size(); ++i) {
    const CellArea& area = areas_[i];
    draw_changes(race.screen(i), area, shown_[i]);
    // The standing at the right, the program and algorithm before it in the whole words that
    // fit what is left.
    const auto width = static_cast<std::size_t>(area.columns);
    std::string label(width, ' ');
    const std::string& standing = labels[i].standing.substr(0, width);
    label.replace(width - standing.size(), standing.size(), standing);
    const std::size_t room = width - standing.size() > 0 ? width - standing.size() - 1 : 0;
    const std::string name = words_that_fit(labels[i].program, room);
    label.replace(0, name.size(), name);
    for (std::size_t c = 0; c < width; ++c)
      cells_[static_cast<std::size_t>((area.top - 1) * columns_ + area.left) + c] =
          static_cast<unsigned char>(label[c]);
  }
  if (status.help) {
    help_drawn_ = true;
    const std::vector<std::string> lines = race_help_lines(status);
    const HelpBox box = help_box(lines, columns_, rows_ - 1);
    for (int row = 0; row < box.rows; ++row)
      for (int column = 0; column < box.columns; ++column)
        cells_[static_cast<std::size_t>((box.top + row) * columns_ + box.left + column)] =
            static_cast<unsigned char>(box.cell(lines, row, column));
  }
  if (drawn_.size() != cells_.size()) status_drawn_.clear();  // the whole terminal is cleared
  const CellArea whole{0, 0, columns_, rows_ - 1};
  if (colours_.shaded()) {
    std::vector<std::uint8_t>& styles = colours_.styles();
    std::fill(styles.begin(), styles.end(), 0);
    // The help's text over the tiles stands plain.
    if (status.highlights != nullptr && !status.help)
      for (std::size_t i = 0; i < areas_.size(); ++i)
        style_highlighted((*status.highlights)[i].marks(status.marked), colours_.shades(), cells_, columns_, areas_[i],
                          styles);
  }
  std::string out = colours_.changes(cells_, drawn_, whole);
  append_status_line(out, status, columns_, rows_, status_drawn_, colours_.colour());
  return out;
}

namespace {

class RaceTerminal final : public RaceView {
 public:
  RaceTerminal(std::size_t tiles, std::string colour, std::vector<std::string> shades)
      : picture_(tiles, std::move(colour), std::move(shades)) {}
  void open() override { session_.open(); }
  void close() override { session_.close(); }

  void show(const Race& race, const Status& status) override {
    session_.show([this, &race, status](bool fresh) {
      if (fresh) picture_.resize(session_.columns(), session_.rows());
      return picture_.frame(race, status);
    });
  }

  void listen(WallTime deadline, std::vector<Input>& inputs) override { session_.listen(deadline, inputs); }
  WallTime now() const override { return host_now(); }

 private:
  TerminalSession session_;
  RaceTerminalPicture picture_;
};

}  // namespace

std::unique_ptr<RaceView> make_race_terminal(std::size_t tiles, Phosphor colour, std::string& error) {
  if (!terminal_available(error)) return nullptr;
  const ColourDepth depth = environment_colour_depth();
  return std::make_unique<RaceTerminal>(tiles, terminal_colour(colour, depth), highlight_shades(colour, depth));
}

}  // namespace pc
