#include "host/highlight.h"

#include <algorithm>

namespace pc {

void Highlight::next(const VideoMemory::Bytes& picture) {
  if (!seen_) {
    last_ = picture;
    seen_ = true;
    return;
  }
  // Each byte of a row is eight columns: the bits that differ anywhere down the column.
  std::array<std::uint8_t, VideoMemory::BYTES_PER_ROW> changed{};
  for (int y = 0; y < VideoMemory::HEIGHT; ++y) {
    const std::size_t row = VideoMemory::offset_of(0, static_cast<std::uint16_t>(y));
    for (std::size_t b = 0; b < VideoMemory::BYTES_PER_ROW; ++b)
      changed[b] |= static_cast<std::uint8_t>(picture[row + b] ^ last_[row + b]);
  }
  if (std::all_of(changed.begin(), changed.end(), [](std::uint8_t bits) { return bits == 0; })) {
    if (++still_ > STILL)
      for (std::uint8_t& age : ages_) age = static_cast<std::uint8_t>(std::max(0, age - 1));
    return;
  }
  still_ = 0;
  for (std::size_t x = 0; x < ages_.size(); ++x) {
    const bool fresh = (changed[x >> 3] & VideoMemory::mask_of(static_cast<std::uint16_t>(x))) != 0;
    ages_[x] = fresh ? FRESH : static_cast<std::uint8_t>(std::max(0, ages_[x] - 1));
  }
  last_ = picture;
}

bool Highlight::lit() const {
  return std::any_of(ages_.begin(), ages_.end(), [](std::uint8_t age) { return age > 0; });
}

}  // namespace pc
