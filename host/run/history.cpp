#include "host/run/history.h"

#include <algorithm>
#include <bitset>
#include <utility>

#include "program/bar_display.h"
#include "program/cost_model.h"

namespace pc {

namespace {

// The first of `count` points that has `reached`, which holds from some point on; `count`
// when none has. (The browser's C++ library has no ranges to search an iota with.)
template <typename Reached>
std::size_t first_of(std::size_t count, Reached reached) {
  std::size_t first = 0;
  while (count > 0) {
    const std::size_t half = count / 2;
    if (reached(first + half)) {
      count = half;
    } else {
      first += half + 1;
      count -= half + 1;
    }
  }
  return first;
}

}  // namespace

void History::bar_plotted(std::uint16_t slot, const sorttest::Record& record) {
  column_ = slot;
  bar_ = sorttest::key_value(record);
}

void History::clock_read(const Machine& machine) {
  marks_.clock_read(machine);
  if (!points_.empty()) readings_.emplace_back(points_.size() - 1, machine.clock.tallies());
}

const Tallies* History::reading_at(std::size_t point) const {
  for (const auto& [at, tallies] : readings_)
    if (at == point) return &tallies;
  return nullptr;
}

void History::update_complete(const Machine& machine, Update what) {
  const bool redraw = what == Update::Drawing;
  const std::uint16_t column = redraw ? std::exchange(column_, NO_COLUMN) : NO_COLUMN;
  const std::uint16_t bar = redraw ? std::exchange(bar_, NO_COLUMN) : NO_COLUMN;
  marks_.update_complete(machine, what);
  const std::uint64_t cycles = machine.clock.cycles();
  const Tallies& tallies = machine.clock.tallies();
  Point point{0, {}, 0, column, bar};
  bool keyframe =
      column == NO_COLUMN || keyframes_.empty() || points_.size() - keyframes_.back().point >= KEYFRAME_EVERY;
  if (!keyframe) {
    const Keyframe& key = keyframes_.back();
    keyframe = cycles - key.cycles > MOST;
    point.cycles = static_cast<Delta>(cycles - key.cycles);
    for (std::size_t t = 0; t < TALLY_SLOTS; ++t) {
      keyframe = keyframe || tallies[t] - key.tallies[t] > MOST;
      point.tallies[t] = static_cast<Delta>(tallies[t] - key.tallies[t]);
    }
  }
  // A character or a mode set may have drawn over any column.
  if (column == NO_COLUMN) columns_.fill(UNKNOWN_COLUMN);
  else columns_[column] = sorttest::bar_rows(bar).lit_from;
  if (keyframe) {
    point = {0, {}, 0, NO_COLUMN, bar};
    keyframes_.push_back(
        {points_.size(), cycles, tallies, machine.video.bytes(), columns_, machine.console.state(), machine.mode});
  }
  point.keyframe = static_cast<std::uint32_t>(keyframes_.size() - 1);
  points_.push_back(point);
}

std::uint64_t History::redraws_at(std::size_t point) const { return tally_at(point, Tally::Redraws); }

Tallies History::tallies_at(std::size_t point) const {
  Tallies tallies = keyframes_[points_[point].keyframe].tallies;
  for (std::size_t t = 0; t < TALLY_SLOTS; ++t) tallies[t] += points_[point].tallies[t];
  return tallies;
}

std::optional<std::uint16_t> History::bar_at(std::size_t point) const {
  const std::uint16_t bar = points_[point].bar;
  return bar == NO_COLUMN ? std::nullopt : std::optional<std::uint16_t>(bar);
}

std::uint64_t History::drawing_began(std::size_t point) const {
  // The redraw charged its setup and its pixels after it began, and nothing else: the pixels
  // are the only ones written since the point before.
  const std::uint64_t written = tally_at(point, Tally::PixelWrites) - tally_at(point - 1, Tally::PixelWrites);
  return cycles_at(point) - cost::BAR_REDRAW.cycles - written * cost::PIXEL_WRITE.cycles;
}

std::optional<std::size_t> History::point_of(const Moment& moment) const {
  if (moment.kind == Moment::Kind::Cycle) {
    const std::size_t point = first_of(points_.size(), [&](std::size_t p) { return cycles_at(p) >= moment.value; });
    if (point == points_.size()) return std::nullopt;
    // Before the drawing began, the frame shows the picture as the point before left it.
    if (point > 0 && points_[point].column != NO_COLUMN && moment.value <= drawing_began(point)) return point - 1;
    return point;
  }
  // Redraw 0 is the last point before the first redraw, which must have come.
  const std::uint64_t redraw = std::max<std::uint64_t>(moment.value, 1);
  const std::size_t point = first_of(points_.size(), [&](std::size_t p) { return redraws_at(p) >= redraw; });
  if (point == points_.size() || redraws_at(point) != redraw) return std::nullopt;
  return moment.value == 0 ? point - 1 : point;
}

void History::rebuild(std::size_t point, Machine& view) const {
  const Point& wanted = points_[point];
  const Keyframe& key = keyframes_[wanted.keyframe];
  std::copy(key.video.begin(), key.video.end(), view.video.data());
  view.console.restore(key.console);
  view.mode = key.mode;
  // The last redraw of each column since the keyframe, found from the point backwards, is all
  // that the column shows.
  std::bitset<VideoMemory::WIDTH> redrawn;
  std::uint8_t* memory = view.video.data();
  for (std::size_t p = point; p > key.point; --p) {
    const Point& redraw = points_[p];
    if (redrawn[redraw.column]) continue;
    redrawn[redraw.column] = true;
    const unsigned lit_from = sorttest::bar_rows(redraw.bar).lit_from;
    const unsigned was = key.columns[redraw.column];
    // Only the rows between the keyframe's bar and this one change; all of them where the
    // keyframe's column held something else.
    const unsigned first = was == UNKNOWN_COLUMN ? 0 : std::min(was, lit_from);
    const unsigned end = was == UNKNOWN_COLUMN ? VideoMemory::HEIGHT : std::max(was, lit_from);
    const std::uint8_t mask = VideoMemory::mask_of(redraw.column);
    const auto keep = static_cast<std::uint8_t>(~mask);
    for (unsigned row = first; row < end; ++row) {
      std::uint8_t& byte = memory[VideoMemory::offset_of(redraw.column, static_cast<std::uint16_t>(row))];
      byte = static_cast<std::uint8_t>((byte & keep) | (row >= lit_from ? mask : 0u));
    }
  }
  view.clock.restore(cycles_at(point), tallies_at(point));
}

std::size_t History::bytes() const {
  return sizeof(History) + points_.size() * sizeof(Point) + keyframes_.size() * sizeof(Keyframe) +
         marks_.pauses().size() * sizeof(Pause);
}

}  // namespace pc
