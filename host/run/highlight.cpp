/*
 * Turns successive pictures and the latest comparison into an age for each pixel column. A call of
 * next() for each frame updates two separate sets of ages, one for writes and one for comparisons.
 * From these marks() makes one number per column, and marks_palette() lists the colours in the
 * order mark_entry() expects.
 */
#include "host/run/highlight.h"

#include <algorithm>

namespace pc {
namespace {

bool any_marked(const Highlight::Ages& ages) {
  return std::any_of(ages.begin(), ages.end(), [](std::uint8_t age) { return age > 0; });
}

}  // namespace

void Highlight::Fading::stand() {
  // The first 120 quiet frames change nothing; from the 121st each takes one off, so a fresh 4 is
  // gone at the 124th.
  if (++still > STILL) age();
}

void Highlight::Fading::age() {
  for (std::uint8_t& age : ages) age = static_cast<std::uint8_t>(std::max(0, age - 1));
}

void Highlight::next(const VideoMemory::Bytes& picture, const LatestCompare* compares) {
  // The count tells a new comparison, not the slots, since the same pair may be compared twice
  // running.
  if (compares != nullptr && compares->count() != compares_seen_) {
    compares_seen_ = compares->count();
    compared_.still = 0;
    compared_.age();
    for (const std::uint16_t slot : {compares->first(), compares->second()})
      if (slot < VideoMemory::WIDTH) compared_.ages[slot] = FRESH;
  } else {
    compared_.stand();
  }
  if (!seen_) {
    last_ = picture;
    seen_ = true;
    return;
  }
  // A picture standing still, as at a pause, is told at the cost of one comparison of the bytes.
  if (picture == last_) {
    written_.stand();
    return;
  }
  // Each byte of a row is eight columns: the bits that differ anywhere down the column.
  std::array<std::uint8_t, VideoMemory::BYTES_PER_ROW> changed{};
  for (int y = 0; y < VideoMemory::HEIGHT; ++y) {
    const std::size_t row = VideoMemory::offset_of(0, static_cast<std::uint16_t>(y));
    for (std::size_t b = 0; b < VideoMemory::BYTES_PER_ROW; ++b)
      changed[b] |= static_cast<std::uint8_t>(picture[row + b] ^ last_[row + b]);
  }
  // The pictures can differ just in bytes that no row holds, which counts as standing still.
  if (std::all_of(changed.begin(), changed.end(), [](std::uint8_t bits) { return bits == 0; })) {
    written_.stand();
    return;
  }
  written_.still = 0;
  // Aged before the changed columns are marked, so that those keep the full 4.
  written_.age();
  for (std::size_t x = 0; x < written_.ages.size(); ++x)
    if ((changed[x >> 3] & VideoMemory::mask_of(static_cast<std::uint16_t>(x))) != 0) written_.ages[x] = FRESH;
  last_ = picture;
}

Highlight::Ages Highlight::marks(Highlighting shown) const {
  Ages marks{};
  for (std::size_t x = 0; x < marks.size(); ++x) {
    // A comparison of age 3 gives 7, above a write's largest, 4; at age 0 the write's age shows
    // instead.
    if (marks_compares(shown) && compared_.ages[x] > 0) marks[x] = static_cast<std::uint8_t>(FRESH + compared_.ages[x]);
    else if (marks_writes(shown)) marks[x] = written_.ages[x];
  }
  return marks;
}

std::vector<std::uint32_t> marks_palette(std::uint32_t lit, const RecordedMarks& marks) {
  std::vector<std::uint32_t> colours{0x000000, lit};
  if (marks.shown == Highlighting::Off) return colours;
  // Freshest first, to match mark_entry(): write marks 4 to 1 take entries 2 to 5, comparison
  // marks 8 to 5 entries 6 to 9.
  for (auto mark = Highlight::FRESH; mark > 0; --mark) colours.push_back(marked_rgb(lit, marks.highlight, mark));
  if (marks_compares(marks.shown))
    for (auto mark = MARKS; mark > Highlight::FRESH; --mark) colours.push_back(marked_rgb(lit, marks.highlight, mark));
  return colours;
}

bool Highlight::lit() const { return any_marked(written_.ages) || any_marked(compared_.ages); }

}  // namespace pc
