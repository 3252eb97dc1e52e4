#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/canvas.h"
#include "machine/video_memory.h"

// The comparison's pictures, drawn by our own code on a grey canvas and saved as PNG.
namespace sortcompare {

using Canvas = pc::Canvas;
inline constexpr int SCREEN_CELL_WIDTH = pc::SCREEN_CELL_WIDTH;
inline constexpr int SCREEN_CELL_HEIGHT = pc::SCREEN_CELL_HEIGHT;

// One program's bars in the chart.
struct ChartRow {
  std::string program;
  double emulated_seconds;
  std::uint64_t redraws;
};

// Horizontal bars of the emulated times and of the redraws, one panel each, a row a program.
Canvas bar_chart(std::span<const ChartRow> rows);

// The programs' final screens side by side, five to a row, each under its name.
struct Screenshot {
  std::string program;
  pc::VideoMemory::Bytes picture;
};
Canvas contact_sheet(std::span<const Screenshot> screens);

}  // namespace sortcompare
