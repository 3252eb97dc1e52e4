#include "pictures.h"

#include <algorithm>
#include <cstdio>

#include "machine/font.h"

namespace sortcompare {
namespace {

constexpr int MARGIN = 12;
constexpr int GLYPH = 8;
constexpr int LABEL_WIDTH = 10 * GLYPH;  // the longest program name, with room
constexpr int BAR_SPACE = 640;           // the longest bar
constexpr int VALUE_WIDTH = 14 * GLYPH;
constexpr int ROW_HEIGHT = 16;
constexpr int BAR_HEIGHT = 10;
constexpr int TITLE_HEIGHT = 20;
constexpr std::uint8_t BAR_GREY = 80;
constexpr std::uint8_t GRID_GREY = 210;

constexpr int SHEET_COLUMNS = 5;
constexpr int SHEET_LABEL = 14;

std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

}  // namespace

Canvas::Canvas(int width, int height, std::uint8_t background)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), background) {}

void Canvas::fill(int left, int top, int width, int height, std::uint8_t grey) {
  for (int y = std::max(top, 0); y < std::min(top + height, height_); ++y)
    for (int x = std::max(left, 0); x < std::min(left + width, width_); ++x) pixels_[index(x, y)] = grey;
}

void Canvas::text(int left, int top, std::string_view text, std::uint8_t grey) {
  for (std::size_t c = 0; c < text.size(); ++c) {
    const pc::Glyph& glyph = pc::glyph_for(static_cast<std::uint8_t>(text[c]));
    const int cell = left + static_cast<int>(c) * GLYPH;
    for (int row = 0; row < GLYPH; ++row)
      for (int column = 0; column < GLYPH; ++column)
        if ((glyph[static_cast<std::size_t>(row)] >> (7 - column) & 1) != 0) fill(cell + column, top + row, 1, 1, grey);
  }
}

void Canvas::screen(int left, int top, const pc::VideoMemory::Bytes& picture) {
  for (int y = 0; y < SCREEN_CELL_HEIGHT; ++y) {
    const int source_row = y * pc::VideoMemory::HEIGHT / SCREEN_CELL_HEIGHT;
    for (int x = 0; x < SCREEN_CELL_WIDTH; ++x) {
      const int lit = (pc::lit_in(picture, 2 * x, source_row) ? 1 : 0) + (pc::lit_in(picture, 2 * x + 1, source_row) ? 1 : 0);
      fill(left + x, top + y, 1, 1, static_cast<std::uint8_t>(lit * 255 / 2));
    }
  }
}

Canvas bar_chart(std::span<const ChartRow> rows) {
  ChartGroup groups[] = {{"Emulated time on the original PC, seconds", "%.2f s", {}}, {"Bar redraws", "%.0f", {}}};
  for (const ChartRow& row : rows) {
    groups[0].bars.push_back({row.program, row.emulated_seconds});
    groups[1].bars.push_back({row.program, static_cast<double>(row.redraws)});
  }
  return grouped_chart(groups);
}

Canvas grouped_chart(std::span<const ChartGroup> groups) {
  int height = MARGIN;
  for (const ChartGroup& group : groups) height += TITLE_HEIGHT + static_cast<int>(group.bars.size()) * ROW_HEIGHT + MARGIN;
  Canvas canvas(MARGIN + LABEL_WIDTH + BAR_SPACE + VALUE_WIDTH + MARGIN, height);
  int top = MARGIN;
  for (const ChartGroup& group : groups) {
    const int rows = static_cast<int>(group.bars.size());
    canvas.text(MARGIN, top, group.title);
    double largest = 0;
    for (const ChartBar& bar : group.bars) largest = std::max(largest, bar.value);
    const int bars_left = MARGIN + LABEL_WIDTH;
    for (int quarter = 0; quarter <= 4; ++quarter)
      canvas.fill(bars_left + quarter * BAR_SPACE / 4, top + TITLE_HEIGHT - 4, 1, rows * ROW_HEIGHT + 4, GRID_GREY);
    int y = top + TITLE_HEIGHT;
    for (const ChartBar& bar : group.bars) {
      const int length = largest > 0 ? static_cast<int>(bar.value / largest * BAR_SPACE + 0.5) : 0;
      canvas.text(MARGIN, y + (ROW_HEIGHT - GLYPH) / 2, bar.label);
      canvas.fill(bars_left, y + (ROW_HEIGHT - BAR_HEIGHT) / 2, std::max(length, 1), BAR_HEIGHT, BAR_GREY);
      canvas.text(bars_left + length + 6, y + (ROW_HEIGHT - GLYPH) / 2, format(group.pattern, bar.value));
      y += ROW_HEIGHT;
    }
    top += TITLE_HEIGHT + rows * ROW_HEIGHT + MARGIN;
  }
  return canvas;
}

Canvas contact_sheet(std::span<const Screenshot> screens) {
  const int count = static_cast<int>(screens.size());
  const int columns = std::clamp(count, 1, SHEET_COLUMNS);
  const int rows = std::max(1, (count + SHEET_COLUMNS - 1) / SHEET_COLUMNS);
  const int cell_width = SCREEN_CELL_WIDTH + MARGIN;
  const int cell_height = SHEET_LABEL + SCREEN_CELL_HEIGHT + MARGIN;
  Canvas canvas(MARGIN + columns * cell_width, MARGIN + rows * cell_height);
  for (int i = 0; i < count; ++i) {
    const int left = MARGIN + i % SHEET_COLUMNS * cell_width;
    const int top = MARGIN + i / SHEET_COLUMNS * cell_height;
    canvas.text(left, top, screens[static_cast<std::size_t>(i)].program);
    canvas.screen(left, top + SHEET_LABEL, screens[static_cast<std::size_t>(i)].picture);
  }
  return canvas;
}

}  // namespace sortcompare
