#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "machine/video_memory.h"

namespace pc {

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
  // Draws the adapter's 640 x 200 picture into a cell, by default 320 x 240, the shape the 4:3
  // monitor gave it: each grey pixel the share of lit pixels in the part of the picture it
  // covers (two across to one at the default, the rows stretched by six to five).
  void screen(int left, int top, const VideoMemory::Bytes& picture, int width = 320, int height = 240);
  // Draws the adapter's picture pixel for pixel, 640 x 200, lit pixels white on black.
  void picture(int left, int top, const VideoMemory::Bytes& picture);

 private:
  std::size_t index(int x, int y) const { return static_cast<std::size_t>(y * width_ + x); }
  int width_, height_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace pc
