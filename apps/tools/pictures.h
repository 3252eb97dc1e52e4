#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/run/canvas.h"
#include "machine/video_memory.h"

// The comparison's pictures, drawn by our own code on a grey canvas and saved as PNG.
namespace sortcompare {

using Canvas = pc::Canvas;

// One program's bars in the chart.
struct ChartRow {
  std::string program;
  double emulated_seconds;
  std::uint64_t redraws;
};

// Horizontal bars in panels one under the other, each under its title, a bar's value written
// after it with `pattern` ("%.2f s") and each axis's decades under the bars with `scale_pattern`.
struct ChartBar {
  std::string label;
  double value;
};
struct ChartGroup {
  std::string title;
  const char* pattern;
  const char* scale_pattern;
  std::vector<ChartBar> bars;
};

// The emulated times and the redraws, one panel each, a row a program, fastest first; each
// axis logarithmic in decades, so that the short runs stay readable beside the insertion sort's
// long one.
Canvas bar_chart(std::span<const ChartRow> rows);

// The groups in the order given, all to one logarithmic axis, so that bars compare across
// groups as within one.
Canvas grouped_chart(std::span<const ChartGroup> groups);

// The screen at one moment of a timed phase: when `percent` of the phase's redraws are done.
struct Moment {
  std::string_view phase;  // "build" or "sort"
  int percent;
  pc::VideoMemory::Bytes picture;
};
inline constexpr int MOMENT_PERCENTS[] = {10, 30, 50, 70, 90};

// One row a program, under its name: its moments left to right, a heap program's build's five
// and then its sort's, so that each algorithm's way of working shows.
struct MomentRow {
  std::string program;
  std::vector<Moment> moments;
};
Canvas moment_sheet(std::span<const MomentRow> rows);

}  // namespace sortcompare
