#include "pictures.h"

#include <algorithm>
#include <cstdio>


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

struct Panel {
  const char* title;
  double (*value)(const ChartRow&);
  const char* pattern;
};

}  // namespace

Canvas bar_chart(std::span<const ChartRow> rows) {
  const Panel panels[] = {
      {"Emulated time on the original PC, seconds", [](const ChartRow& r) { return r.emulated_seconds; }, "%.2f s"},
      {"Bar redraws", [](const ChartRow& r) { return static_cast<double>(r.redraws); }, "%.0f"},
  };
  const int panel_height = TITLE_HEIGHT + static_cast<int>(rows.size()) * ROW_HEIGHT + MARGIN;
  Canvas canvas(MARGIN + LABEL_WIDTH + BAR_SPACE + VALUE_WIDTH + MARGIN,
                MARGIN + static_cast<int>(std::size(panels)) * panel_height);
  int top = MARGIN;
  for (const Panel& panel : panels) {
    canvas.text(MARGIN, top, panel.title);
    double largest = 0;
    for (const ChartRow& row : rows) largest = std::max(largest, panel.value(row));
    const int bars_left = MARGIN + LABEL_WIDTH;
    for (int quarter = 0; quarter <= 4; ++quarter)
      canvas.fill(bars_left + quarter * BAR_SPACE / 4, top + TITLE_HEIGHT - 4, 1,
                  static_cast<int>(rows.size()) * ROW_HEIGHT + 4, GRID_GREY);
    int y = top + TITLE_HEIGHT;
    for (const ChartRow& row : rows) {
      const double value = panel.value(row);
      const int length = largest > 0 ? static_cast<int>(value / largest * BAR_SPACE + 0.5) : 0;
      canvas.text(MARGIN, y + (ROW_HEIGHT - GLYPH) / 2, row.program);
      canvas.fill(bars_left, y + (ROW_HEIGHT - BAR_HEIGHT) / 2, std::max(length, 1), BAR_HEIGHT, BAR_GREY);
      canvas.text(bars_left + length + 6, y + (ROW_HEIGHT - GLYPH) / 2, format(panel.pattern, value));
      y += ROW_HEIGHT;
    }
    top += panel_height;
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
