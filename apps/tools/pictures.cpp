#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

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
constexpr int SCALE_HEIGHT = 14;  // the decades' values under the bars
constexpr std::uint8_t BAR_GREY = 80;
constexpr std::uint8_t GRID_GREY = 210;

// The sheet's cells: a quarter of the 4:3 screen's 640 x 480 across and down.
constexpr int CELL_WIDTH = 160;
constexpr int CELL_HEIGHT = 120;
constexpr int CELL_GAP = 6;
constexpr int PHASE_GAP = 18;  // between a heap program's build and its sort
constexpr int CELL_LABEL = 12;
constexpr int ROW_GAP = 10;

std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

struct Panel {
  const char* title;
  double (*value)(const ChartRow&);
  const char* pattern;        // a bar's value
  const char* scale_pattern;  // a decade's
};

// The whole decades that hold every value: 10^low to 10^high, at least one apart.
std::pair<int, int> decades(std::span<const double> values) {
  double smallest = values.front(), largest = values.front();
  for (double value : values) {
    smallest = std::min(smallest, value);
    largest = std::max(largest, value);
  }
  const int low = static_cast<int>(std::floor(std::log10(std::max(smallest, 1e-9))));
  const int high = std::max(low + 1, static_cast<int>(std::ceil(std::log10(std::max(largest, 1e-9)))));
  return {low, high};
}

}  // namespace

Canvas bar_chart(std::span<const ChartRow> given) {
  std::vector<ChartRow> rows(given.begin(), given.end());
  std::stable_sort(rows.begin(), rows.end(),
                   [](const ChartRow& a, const ChartRow& b) { return a.emulated_seconds < b.emulated_seconds; });
  const Panel panels[] = {
      {"Emulated time on the original PC, seconds (logarithmic)", [](const ChartRow& r) { return r.emulated_seconds; },
       "%.2f s", "%g s"},
      {"Bar redraws (logarithmic)", [](const ChartRow& r) { return static_cast<double>(r.redraws); }, "%.0f", "%.0f"},
  };
  const int panel_height = TITLE_HEIGHT + static_cast<int>(rows.size()) * ROW_HEIGHT + SCALE_HEIGHT + MARGIN;
  Canvas canvas(MARGIN + LABEL_WIDTH + BAR_SPACE + VALUE_WIDTH + MARGIN,
                MARGIN + static_cast<int>(std::size(panels)) * panel_height);
  int top = MARGIN;
  const int bars_left = MARGIN + LABEL_WIDTH;
  for (const Panel& panel : panels) {
    canvas.text(MARGIN, top, panel.title);
    std::vector<double> values;
    for (const ChartRow& row : rows) values.push_back(panel.value(row));
    if (values.empty()) continue;
    const auto [low, high] = decades(values);
    const auto length_of = [&](double value) {
      const double share = (std::log10(std::max(value, 1e-9)) - low) / (high - low);
      return static_cast<int>(std::clamp(share, 0.0, 1.0) * BAR_SPACE + 0.5);
    };
    const int bars_height = static_cast<int>(rows.size()) * ROW_HEIGHT;
    for (int decade = low; decade <= high; ++decade) {
      const int x = bars_left + (decade - low) * BAR_SPACE / (high - low);
      canvas.fill(x, top + TITLE_HEIGHT - 4, 1, bars_height + 4, GRID_GREY);
      const std::string value = format(panel.scale_pattern, std::pow(10.0, decade));
      canvas.text(x - static_cast<int>(value.size()) * GLYPH / 2, top + TITLE_HEIGHT + bars_height + 4, value);
    }
    int y = top + TITLE_HEIGHT;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const int length = length_of(values[i]);
      canvas.text(MARGIN, y + (ROW_HEIGHT - GLYPH) / 2, rows[i].program);
      canvas.fill(bars_left, y + (ROW_HEIGHT - BAR_HEIGHT) / 2, std::max(length, 1), BAR_HEIGHT, BAR_GREY);
      canvas.text(bars_left + length + 6, y + (ROW_HEIGHT - GLYPH) / 2, format(panel.pattern, values[i]));
      y += ROW_HEIGHT;
    }
    top += panel_height;
  }
  return canvas;
}

Canvas grouped_chart(std::span<const ChartGroup> groups) {
  int height = MARGIN;
  for (const ChartGroup& group : groups)
    height += TITLE_HEIGHT + static_cast<int>(group.bars.size()) * ROW_HEIGHT + MARGIN;
  Canvas canvas(MARGIN + LABEL_WIDTH + BAR_SPACE + VALUE_WIDTH + MARGIN, height);
  const int bars_left = MARGIN + LABEL_WIDTH;
  int top = MARGIN;
  for (const ChartGroup& group : groups) {
    const int rows = static_cast<int>(group.bars.size());
    canvas.text(MARGIN, top, group.title);
    double largest = 0;
    for (const ChartBar& bar : group.bars) largest = std::max(largest, bar.value);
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

Canvas moment_sheet(std::span<const MomentRow> rows) {
  // A row's moments in cells; a new phase leaves a wider gap before it.
  const auto row_width = [](const MomentRow& row) {
    int width = 0;
    for (std::size_t i = 0; i < row.moments.size(); ++i)
      width += CELL_WIDTH + (i == 0 ? 0 : row.moments[i].phase != row.moments[i - 1].phase ? PHASE_GAP : CELL_GAP);
    return width;
  };
  int widest = 0;
  for (const MomentRow& row : rows) widest = std::max(widest, row_width(row));
  const int row_height = CELL_LABEL + CELL_HEIGHT + ROW_GAP;
  Canvas canvas(MARGIN + LABEL_WIDTH + widest + MARGIN, MARGIN + static_cast<int>(rows.size()) * row_height);
  int top = MARGIN;
  for (const MomentRow& row : rows) {
    canvas.text(MARGIN, top + CELL_LABEL + (CELL_HEIGHT - GLYPH) / 2, row.program);
    int left = MARGIN + LABEL_WIDTH;
    for (std::size_t i = 0; i < row.moments.size(); ++i) {
      const Moment& moment = row.moments[i];
      if (i > 0) left += moment.phase != row.moments[i - 1].phase ? PHASE_GAP : CELL_GAP;
      canvas.text(left, top, std::string(moment.phase) + " " + std::to_string(moment.percent) + "%");
      canvas.screen(left, top + CELL_LABEL, moment.picture, CELL_WIDTH, CELL_HEIGHT);
      left += CELL_WIDTH;
    }
    top += row_height;
  }
  return canvas;
}

}  // namespace sortcompare
