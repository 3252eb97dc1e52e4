#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/video_memory.h"

// The comparison's pictures, drawn by our own code on a grey canvas and saved as PNG.
namespace sortcompare {

// A grey picture of square pixels, 0 black to 255 white.
class Canvas {
 public:
  Canvas(int width, int height, std::uint8_t background = 255);
  int width() const { return width_; }
  int height() const { return height_; }
  std::span<const std::uint8_t> pixels() const { return pixels_; }
  std::uint8_t at(int x, int y) const { return pixels_[index(x, y)]; }

  // Fills the rectangle, clipped to the canvas.
  void fill(int left, int top, int width, int height, std::uint8_t grey);
  // Writes text in the console's 8 x 8 typeface with its top left at (left, top), each byte a
  // code of the PC's character set.
  void text(int left, int top, std::string_view text, std::uint8_t grey = 0);
  // Draws the adapter's 640 x 200 picture into a 320 x 240 cell, the shape the 4:3 monitor
  // gave it: two pixels across to one grey pixel, the rows stretched by six to five.
  void screen(int left, int top, const pc::VideoMemory::Bytes& picture);

 private:
  std::size_t index(int x, int y) const { return static_cast<std::size_t>(y * width_ + x); }
  int width_, height_;
  std::vector<std::uint8_t> pixels_;
};

inline constexpr int SCREEN_CELL_WIDTH = 320;
inline constexpr int SCREEN_CELL_HEIGHT = 240;

// One program's bars in the chart.
struct ChartRow {
  std::string program;
  double emulated_seconds;
  std::uint64_t redraws;
};

// Horizontal bars of the emulated times and of the redraws, one panel each, a row a program.
Canvas bar_chart(std::span<const ChartRow> rows);

// Panels of horizontal bars, one under the other, each under its title and to its own scale,
// the values written after the bars with `pattern` ("%.2f s").
struct ChartBar {
  std::string label;
  double value;
};
struct ChartGroup {
  std::string title;
  const char* pattern;
  std::vector<ChartBar> bars;
};
Canvas grouped_chart(std::span<const ChartGroup> groups);

// The programs' final screens side by side, five to a row, each under its name.
struct Screenshot {
  std::string program;
  pc::VideoMemory::Bytes picture;
};
Canvas contact_sheet(std::span<const Screenshot> screens);

}  // namespace sortcompare
