#pragma once
#include <array>
#include <cstdint>

namespace pc {

// One 8 x 8 character cell: eight rows from the top, the leftmost pixel in bit 7.
using Glyph = std::array<std::uint8_t, 8>;

// The console's own typeface: a shape for each of the 256 codes of the PC's character set (code
// page 437), from the faces, suits and arrows below the space to the box drawing, shading, Greek
// letters and signs above 7Fh. Only the blanks (00h, 20h and FFh) share a shape.
const Glyph& glyph_for(std::uint8_t code);

// The Unicode character that code page 437 names for a code, for showing a cell as text (00h is
// NUL and FFh the no-break space, both drawn blank).
char32_t unicode_for(std::uint8_t code);

}  // namespace pc
