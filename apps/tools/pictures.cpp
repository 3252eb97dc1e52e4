#include "pictures.h"

#include <algorithm>
#include <cmath>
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

// A logarithmic axis in whole decades: 10^low at the bars' left edge, 10^high BAR_SPACE
// further, the decades those that hold every value and at least one apart.
class LogAxis {
 public:
  explicit LogAxis(std::span<const double> values) {
    double smallest = values.empty() ? 1 : values.front(), largest = smallest;
    for (double value : values) {
      smallest = std::min(smallest, value);
      largest = std::max(largest, value);
    }
    low_ = static_cast<int>(std::floor(std::log10(std::max(smallest, 1e-9))));
    high_ = std::max(low_ + 1, static_cast<int>(std::ceil(std::log10(std::max(largest, 1e-9)))));
  }
  int length_of(double value) const {
    const double share = (std::log10(std::max(value, 1e-9)) - low_) / (high_ - low_);
    return static_cast<int>(std::clamp(share, 0.0, 1.0) * BAR_SPACE + 0.5);
  }
  // A gridline at each decade down the bars, its value under them.
  void draw(Canvas& canvas, int left, int top, int bars_height, const char* pattern) const {
    for (int decade = low_; decade <= high_; ++decade) {
      const int x = left + (decade - low_) * BAR_SPACE / (high_ - low_);
      canvas.fill(x, top - 4, 1, bars_height + 4, GRID_GREY);
      const std::string value = format(pattern, std::pow(10.0, decade));
      canvas.text(x - static_cast<int>(value.size()) * GLYPH / 2, top + bars_height + 4, value);
    }
  }

 private:
  int low_, high_;
};

std::vector<double> values_of(const ChartGroup& group) {
  std::vector<double> values;
  for (const ChartBar& bar : group.bars) values.push_back(bar.value);
  return values;
}

int panel_height(const ChartGroup& group) {
  return TITLE_HEIGHT + static_cast<int>(group.bars.size()) * ROW_HEIGHT + SCALE_HEIGHT + MARGIN;
}

// One panel from `top`: its title, the axis's gridlines and the bars with their values.
void draw_panel(Canvas& canvas, int top, const ChartGroup& group, const LogAxis& axis) {
  canvas.text(MARGIN, top, group.title);
  const int bars_left = MARGIN + LABEL_WIDTH;
  const int bars_top = top + TITLE_HEIGHT;
  axis.draw(canvas, bars_left, bars_top, static_cast<int>(group.bars.size()) * ROW_HEIGHT, group.scale_pattern);
  int y = bars_top;
  for (const ChartBar& bar : group.bars) {
    const int length = axis.length_of(bar.value);
    canvas.text(MARGIN, y + (ROW_HEIGHT - GLYPH) / 2, bar.label);
    canvas.fill(bars_left, y + (ROW_HEIGHT - BAR_HEIGHT) / 2, std::max(length, 1), BAR_HEIGHT, BAR_GREY);
    canvas.text(bars_left + length + 6, y + (ROW_HEIGHT - GLYPH) / 2, format(group.pattern, bar.value));
    y += ROW_HEIGHT;
  }
}

// The panels one under the other, each to the axis `axis_of` gives it.
template <typename AxisOf>
Canvas panels_chart(std::span<const ChartGroup> groups, const AxisOf& axis_of) {
  int height = MARGIN;
  for (const ChartGroup& group : groups) height += panel_height(group);
  Canvas canvas(MARGIN + LABEL_WIDTH + BAR_SPACE + VALUE_WIDTH + MARGIN, height);
  int top = MARGIN;
  for (const ChartGroup& group : groups) {
    draw_panel(canvas, top, group, axis_of(group));
    top += panel_height(group);
  }
  return canvas;
}

}  // namespace

Canvas bar_chart(std::span<const ChartRow> given) {
  std::vector<ChartRow> rows(given.begin(), given.end());
  std::stable_sort(rows.begin(), rows.end(),
                   [](const ChartRow& a, const ChartRow& b) { return a.emulated_seconds < b.emulated_seconds; });
  ChartGroup panels[] = {
      {"Emulated time on the original PC, seconds (logarithmic)", "%.2f s", "%g s", {}},
      {"Bar redraws (logarithmic)", "%.0f", "%.0f", {}},
  };
  for (const ChartRow& row : rows) {
    panels[0].bars.push_back({row.program, row.emulated_seconds});
    panels[1].bars.push_back({row.program, static_cast<double>(row.redraws)});
  }
  return panels_chart(panels, [](const ChartGroup& group) { return LogAxis(values_of(group)); });
}

Canvas grouped_chart(std::span<const ChartGroup> groups) {
  std::vector<double> values;
  for (const ChartGroup& group : groups) {
    const std::vector<double> group_values = values_of(group);
    values.insert(values.end(), group_values.begin(), group_values.end());
  }
  const LogAxis axis(values);
  return panels_chart(groups, [&](const ChartGroup&) { return axis; });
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
