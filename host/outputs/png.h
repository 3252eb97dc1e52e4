#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "host/run/problem.h"

#include "machine/video_memory.h"

namespace pc {

// Writes the 640 x 200 picture as a one-bit PNG whose pHYs chunk gives the tall pixel shape of
// the picture on a 4:3 monitor: 12 pixels a unit across, 5 down. Lit pixels white make a grey
// picture; in another colour (0xRRGGBB), a two-entry palette, black and that colour.
// Answers the problem, or none.
Problem write_png(std::FILE* file, const VideoMemory::Bytes& picture, std::uint32_t lit = 0xFFFFFF);

// The shape of a picture's pixels: square, or the PC's on a 4:3 monitor, as its own screen's.
enum class PixelShape : std::uint8_t { Square, PC };

// Writes an 8-bit grey picture, row after row from the top; in another colour than white
// (0xRRGGBB), each grey level that share of the colour. Of the PC's pixels, its pHYs chunk
// says so, as write_png's does. Answers the problem, or none.
Problem write_grey_png(std::FILE* file, int width, int height, std::span<const std::uint8_t> pixels,
                       std::uint32_t lit = 0xFFFFFF, PixelShape shape = PixelShape::Square);

}  // namespace pc
