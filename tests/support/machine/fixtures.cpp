#include "support/machine/fixtures.h"

#include "machine/font.h"
#include "machine/video_memory.h"

namespace sorttest::testing {

std::uint8_t letter_lighting(std::uint16_t column, int row) {
  std::uint8_t letter = 'A';
  while ((pc::glyph_for(letter)[static_cast<std::size_t>(row)] & pc::VideoMemory::mask_of(column)) == 0) ++letter;
  return letter;
}

}  // namespace sorttest::testing
