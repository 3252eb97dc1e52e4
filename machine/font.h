#pragma once
#include <array>
#include <cstdint>

namespace pc {

// One 8 x 8 character cell: eight rows from the top, the leftmost pixel in bit 7.
using Glyph = std::array<std::uint8_t, 8>;

// The console's own typeface for the printable ASCII characters; any other code draws blank.
const Glyph& glyph_for(std::uint8_t code);

}  // namespace pc
