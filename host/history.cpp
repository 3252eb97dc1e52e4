#include "host/history.h"

#include <algorithm>
#include <utility>

#include "program/bar_display.h"
#include "program/cost_model.h"

namespace pc {

void History::bar_plotted(std::uint16_t slot, const sorttest::Record& record) {
  column_ = slot;
  bar_ = sorttest::key_value(record);
}

void History::update_complete(const Machine& machine, Update what) {
  const bool redraw = what == Update::Drawing;
  const std::uint16_t column = redraw ? std::exchange(column_, NO_COLUMN) : NO_COLUMN;
  const std::uint16_t bar = redraw ? std::exchange(bar_, NO_COLUMN) : NO_COLUMN;
  Point point{machine.clock.cycles(), machine.clock.tallies(), 0, column, bar, {}};
  const bool keyframe =
      column == NO_COLUMN || keyframes_.empty() || points_.size() - keyframes_.back().point >= KEYFRAME_EVERY;
  if (keyframe) {
    point.column = NO_COLUMN;
    keyframes_.push_back({points_.size(), machine.video.bytes(), machine.console.state(), machine.mode});
  } else {
    const unsigned right = 7u - (column & 7u);  // the column's bit in its byte, counted from the right
    const std::uint8_t* even = machine.video.data() + VideoMemory::offset_of(column, 0);
    // Eight rows a byte: their bytes side by side in a word, from each the column's bit alone,
    // and the eight bits packed by one multiplication (each lands on a bit of the top byte of
    // its own, so none carries into another).
    constexpr std::uint64_t ONE_EACH = 0x0101010101010101, PACK = 0x0102040810204080;
    for (std::uint8_t& eight : point.lit) {
      std::uint64_t rows = 0;
      for (unsigned pair = 0; pair < 4; ++pair, even += VideoMemory::BYTES_PER_ROW)
        rows |= (std::uint64_t{even[0]} | std::uint64_t{even[VideoMemory::ODD_BANK]} << 8) << (16 * pair);
      eight = static_cast<std::uint8_t>((((rows >> right) & ONE_EACH) * PACK) >> 56);
    }
  }
  point.keyframe = static_cast<std::uint32_t>(keyframes_.size() - 1);
  points_.push_back(point);
}

void History::key_wait(const Machine& machine) { pauses_.push_back({last_point(), machine.clock.cycles(), 0, 0}); }

void History::key_taken(const Machine& machine) {
  pauses_.back().ended = machine.clock.cycles();
  pauses_.back().key = machine.keyboard.next();
}

std::vector<History::Phase> History::phases() const {
  std::vector<Phase> phases;
  if (points_.empty()) return phases;
  const std::size_t latest = last_point();
  const auto pause_point = [&](std::size_t p) { return p < pauses_.size() ? pauses_[p].point : latest; };
  phases.push_back({"generation", 0, pause_point(0)});
  if (pauses_.empty()) return phases;
  phases.push_back({"drawing", pauses_[0].point, pause_point(1)});
  for (std::size_t r = 0; r < readings_.size(); r += 2) {
    const char* name = r / 2 < timed_.size() ? timed_[r / 2] : "timed";
    phases.push_back({name, readings_[r], r + 1 < readings_.size() ? readings_[r + 1] : latest});
  }
  return phases;
}

std::uint64_t History::redraws_at(std::size_t point) const {
  return points_[point].tallies[static_cast<std::size_t>(Tally::Redraws)];
}

std::optional<std::uint16_t> History::bar_at(std::size_t point) const {
  const std::uint16_t bar = points_[point].bar;
  return bar == NO_COLUMN ? std::nullopt : std::optional<std::uint16_t>(bar);
}

std::uint64_t History::drawing_began(std::size_t point) const {
  // The redraw charged its setup and its pixels after it began, and nothing else: the pixels
  // are the only ones written since the point before.
  const auto pixels = static_cast<std::size_t>(Tally::PixelWrites);
  const std::uint64_t written = points_[point].tallies[pixels] - points_[point - 1].tallies[pixels];
  return points_[point].cycles - cost::BAR_REDRAW.cycles - written * cost::PIXEL_WRITE.cycles;
}

std::optional<std::size_t> History::point_of(const Moment& moment) const {
  if (moment.kind == Moment::Kind::Cycle) {
    const auto at = std::partition_point(points_.begin(), points_.end(),
                                         [&](const Point& point) { return point.cycles < moment.value; });
    if (at == points_.end()) return std::nullopt;
    const auto point = static_cast<std::size_t>(at - points_.begin());
    // Before the drawing began, the frame shows the picture as the point before left it.
    if (point > 0 && at->column != NO_COLUMN && moment.value <= drawing_began(point)) return point - 1;
    return point;
  }
  // Redraw 0 is the last point before the first redraw, which must have come.
  const std::uint64_t redraw = std::max<std::uint64_t>(moment.value, 1);
  const auto redraws = static_cast<std::size_t>(Tally::Redraws);
  const auto at = std::partition_point(points_.begin(), points_.end(),
                                       [&](const Point& point) { return point.tallies[redraws] < redraw; });
  if (at == points_.end() || at->tallies[redraws] != redraw) return std::nullopt;
  const auto point = static_cast<std::size_t>(at - points_.begin());
  return moment.value == 0 ? point - 1 : point;
}

void History::rebuild(std::size_t point, Machine& view) const {
  const Point& wanted = points_[point];
  const Keyframe& key = keyframes_[wanted.keyframe];
  std::copy(key.video.begin(), key.video.end(), view.video.data());
  view.console.restore(key.console);
  view.mode = key.mode;
  for (std::size_t p = key.point + 1; p <= point; ++p) {
    const Point& redraw = points_[p];
    const std::uint8_t mask = VideoMemory::mask_of(redraw.column);
    const auto keep = static_cast<std::uint8_t>(~mask);
    std::uint8_t* even = view.video.data() + VideoMemory::offset_of(redraw.column, 0);
    for (unsigned half = 0; half < VideoMemory::HEIGHT / 2; ++half, even += VideoMemory::BYTES_PER_ROW) {
      const unsigned bits = unsigned{redraw.lit[half / 4]} >> (half % 4 * 2);
      even[0] = static_cast<std::uint8_t>((even[0] & keep) | ((bits & 1u) != 0 ? mask : 0u));
      std::uint8_t& odd = even[VideoMemory::ODD_BANK];
      odd = static_cast<std::uint8_t>((odd & keep) | ((bits & 2u) != 0 ? mask : 0u));
    }
  }
  view.clock.restore(wanted.cycles, wanted.tallies);
}

std::size_t History::bytes() const {
  return sizeof(History) + points_.size() * sizeof(Point) + keyframes_.size() * sizeof(Keyframe) +
         pauses_.capacity() * sizeof(Pause);
}

}  // namespace pc
