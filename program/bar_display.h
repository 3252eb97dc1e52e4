#pragma once
#include <cstdint>

#include "program/work_area.h"

// The record array as a bar chart on the 640 x 200 graphics screen: slot i is the bar in pixel
// column i, standing on the bottom row, as tall as its key is large.
namespace sorttest {

inline constexpr int SCREEN_WIDTH = 640;
inline constexpr int SCREEN_HEIGHT = 200;
inline constexpr std::uint16_t HEIGHT_SCALE = 20952;  // key value x this / 65536 = bar height

struct PixelAddress {
  std::uint16_t segment;
  std::uint16_t offset;
};

// Where pixel (x, y) lives in graphics memory.
PixelAddress PIXEL_ADDRESS(std::uint16_t x, std::uint16_t y);

// The key read as two base-25 digits ("A" to "Y"), 0 for AA to 624 for YY; and the bar height.
std::uint16_t key_value(const Record& record);
std::uint16_t bar_height(std::uint16_t key_value);

// Sets every pixel of `column` from the smaller to the larger row, both included, to `colour`,
// leaving every other pixel as it was; charged per pixel.
void VERTICAL_LINE(WorkArea& w, std::uint16_t column, std::int16_t first_row, std::int16_t second_row,
                   std::uint8_t colour);

// Redraws the bar of `slot` (0 to 639) from the key it holds now: two VERTICAL_LINEs, the bar
// from the bottom row up to its top, then the clear column above it. Where the column still
// holds the bar this drew last and nothing else, and no alarm is due before the redraw ends,
// only the pixels that change are written; the clock and its counters are charged for both
// lines whole either way.
void PLOT_BAR(WorkArea& w, std::uint16_t slot);

// Plots slots 639 down to 2: columns 0 and 1 are left as they are.
void DRAW_ALL_BARS(WorkArea& w);

}  // namespace sorttest
