#include "host/run/history.h"

#include <algorithm>
#include <utility>

#include "machine/font.h"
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

History::Point History::character(const Machine& machine) const {
  const int column = machine.console.column();
  const int row = machine.console.row();
  const Console::State& was = console_;
  const auto cell = static_cast<std::size_t>(was.row * Console::COLUMNS + was.column);
  // The codes of every other cell as they were: the screen did not scroll, unless the cursor
  // stayed on the last row, where nothing else tells.
  const Console::State now = machine.console.state();
  for (std::size_t c = 0; c < now.codes.size(); ++c)
    if (c != cell && now.codes[c] != was.codes[c]) return KEYFRAMED;
  const bool last_row = was.row == Console::ROWS - 1 && row == Console::ROWS - 1;
  const bool next_cell = was.column + 1 < Console::COLUMNS ? column == was.column + 1 && row == was.row
                                                           : column == 0 && row == was.row + 1;
  if (next_cell) {
    // One cell drawn, if the video memory holds its glyph.
    const std::uint8_t code = now.codes[cell];
    const Glyph& glyph = glyph_for(code);
    for (int line = 0; line < Console::CELL; ++line)
      if (machine.video.bytes()[VideoMemory::offset_of(static_cast<std::uint16_t>(was.column * Console::CELL),
                                                       static_cast<std::uint16_t>(was.row * Console::CELL + line))] !=
          glyph[static_cast<std::size_t>(line)])
        return KEYFRAMED;
    return point_of(CELL, code, 0);
  }
  if (now.codes[cell] != was.codes[cell] || last_row) return KEYFRAMED;
  // The cursor moved, or not, and nothing was drawn.
  return point_of(CURSOR, static_cast<std::uint32_t>(row * Console::COLUMNS + column), 0);
}

std::uint32_t History::step_for(const Counts& step) {
  const auto [named, added] = named_.try_emplace(step, static_cast<std::uint32_t>(steps_.size()));
  if (!added) return named->second;
  if (steps_.size() == STEPS) {
    named_.erase(named);
    return STEPS;
  }
  steps_.push_back(step);
  return named->second;
}

void History::update_complete(const Machine& machine, Update what) {
  const bool redraw = what == Update::Drawing;
  const std::uint16_t column = redraw ? std::exchange(column_, NO_COLUMN) : NO_COLUMN;
  const std::uint16_t bar = redraw ? std::exchange(bar_, NO_COLUMN) : NO_COLUMN;
  marks_.update_complete(machine, what);
  const Counts counts{machine.clock.cycles(), machine.clock.tallies()};
  Point point = point_of(KEYFRAMED, 0, 0);
  if (column != NO_COLUMN) point = point_of(column, bar, 0);
  else if (what == Update::Character && !keyframes_.empty()) point = character(machine);
  const std::size_t at = points_.size();
  const bool keyframe =
      keyframes_.empty() || what_of(point) == KEYFRAMED || at - keyframes_.back().point >= KEYFRAME_EVERY;
  Counts step = counts;
  for (std::size_t t = 0; t < TALLY_SLOTS; ++t) step.tallies[t] -= latest_.tallies[t];
  step.cycles -= latest_.cycles;
  const std::uint32_t named = step_for(step);
  latest_ = counts;
  if (keyframe || named == STEPS || at % COUNTS_EVERY == 0) counts_.push_back({at, counts});
  // A character or a mode set may have drawn over any column, a character over those of its cell.
  if (what_of(point) == CELL) {
    std::fill_n(columns_.begin() + console_.column * Console::CELL, Console::CELL, UNKNOWN_COLUMN);
  } else if (column == NO_COLUMN && what_of(point) != CURSOR) {
    columns_.fill(UNKNOWN_COLUMN);
  } else if (column != NO_COLUMN) {
    columns_[column] = sorttest::bar_rows(bar).lit_from;
  }
  if (what != Update::Drawing) console_ = machine.console.state();
  if (keyframe) {
    if (column == NO_COLUMN) point = point_of(KEYFRAMED, 0, 0);
    keyframes_.push_back({at, machine.video.bytes(), columns_, console_, machine.mode});
  }
  points_.push_back(point | std::min(named, STEPS) << 20);
}

History::Counts History::counts_at(std::size_t point) const {
  const auto kept = std::upper_bound(counts_.begin(), counts_.end(), point,
                                     [](std::size_t p, const KeptCounts& k) { return p < k.point; }) -
                    1;
  Counts counts = kept->counts;
  for (auto p = points_.begin() + static_cast<std::ptrdiff_t>(kept->point) + 1,
            end = points_.begin() + static_cast<std::ptrdiff_t>(point) + 1;
       p != end; ++p) {
    const Counts& step = steps_[step_of(*p)];
    counts.cycles += step.cycles;
    for (std::size_t t = 0; t < TALLY_SLOTS; ++t) counts.tallies[t] += step.tallies[t];
  }
  return counts;
}

template <typename Reached>
std::size_t History::first_counted(Reached reached) const {
  // The kept counts first, then the points from the last kept before the first that has it.
  const std::size_t kept = first_of(counts_.size(), [&](std::size_t k) { return reached(counts_[k].counts); });
  if (kept < counts_.size() && counts_[kept].point == 0) return 0;
  const KeptCounts& from = counts_[kept - 1];
  const std::size_t end = kept < counts_.size() ? counts_[kept].point : points_.size();
  Counts counts = from.counts;
  for (std::size_t p = from.point + 1; p < end; ++p) {
    const Counts& step = steps_[step_of(points_[p])];
    counts.cycles += step.cycles;
    for (std::size_t t = 0; t < TALLY_SLOTS; ++t) counts.tallies[t] += step.tallies[t];
    if (reached(counts)) return p;
  }
  return end;
}

std::uint64_t History::redraws_at(std::size_t point) const { return tally_at(point, Tally::Redraws); }

std::optional<std::uint16_t> History::bar_at(std::size_t point) const {
  const Point at = points_[point];
  if (what_of(at) < VideoMemory::WIDTH) return static_cast<std::uint16_t>(value_of(at));
  return std::nullopt;
}

std::uint64_t History::drawing_began(std::size_t point) const {
  // The redraw charged its setup and its pixels after it began, and nothing else: the pixels
  // are the only ones written since the point before.
  const std::uint64_t written = tally_at(point, Tally::PixelWrites) - tally_at(point - 1, Tally::PixelWrites);
  return cycles_at(point) - cost::BAR_REDRAW.cycles - written * cost::PIXEL_WRITE.cycles;
}

std::optional<std::size_t> History::point_of(const Moment& moment) const {
  if (moment.kind == Moment::Kind::Cycle) {
    const std::size_t point = first_counted([&](const Counts& counts) { return counts.cycles >= moment.value; });
    if (point == points_.size()) return std::nullopt;
    // Before the drawing began, the frame shows the picture as the point before left it.
    if (point > 0 && bar_at(point) && moment.value <= drawing_began(point)) return point - 1;
    return point;
  }
  // Redraw 0 is the last point before the first redraw, which must have come.
  const std::uint64_t redraw = std::max<std::uint64_t>(moment.value, 1);
  constexpr auto REDRAWS = static_cast<std::size_t>(Tally::Redraws);
  const std::size_t point = first_counted([&](const Counts& counts) { return counts.tallies[REDRAWS] >= redraw; });
  if (point == points_.size() || redraws_at(point) != redraw) return std::nullopt;
  return moment.value == 0 ? point - 1 : point;
}

void History::rebuild(std::size_t point, Machine& view) const {
  const Keyframe& key = *(std::upper_bound(keyframes_.begin(), keyframes_.end(), point,
                                           [](std::size_t p, const Keyframe& k) { return p < k.point; }) -
                          1);
  std::copy(key.video.begin(), key.video.end(), view.video.data());
  Console::State console = key.console;
  view.mode = key.mode;
  std::uint8_t* memory = view.video.data();
  Columns columns = key.columns;
  // The last redraw of each column before each character (or the point) is all that the column
  // shows there: each column's latest key waits, and its rows are written when a character
  // comes, or at the end.
  std::array<std::uint16_t, VideoMemory::WIDTH> waiting;
  waiting.fill(NO_COLUMN);
  std::array<std::uint16_t, VideoMemory::WIDTH> redrawn;
  std::size_t redrawn_count = 0;
  const auto draw_waiting = [&] {
    for (std::size_t r = 0; r < redrawn_count; ++r) {
      const std::uint16_t column = redrawn[r];
      const unsigned lit_from = sorttest::bar_rows(std::exchange(waiting[column], NO_COLUMN)).lit_from;
      const unsigned was = columns[column];
      columns[column] = static_cast<std::uint8_t>(lit_from);
      // Only the rows between the bar the column held and this one change; all of them where
      // it held something else.
      const unsigned first = was == UNKNOWN_COLUMN ? 0 : std::min(was, lit_from);
      const unsigned end = was == UNKNOWN_COLUMN ? VideoMemory::HEIGHT : std::max(was, lit_from);
      const std::uint8_t mask = VideoMemory::mask_of(column);
      const auto keep = static_cast<std::uint8_t>(~mask);
      for (unsigned row = first; row < end; ++row) {
        std::uint8_t& byte = memory[VideoMemory::offset_of(column, static_cast<std::uint16_t>(row))];
        byte = static_cast<std::uint8_t>((byte & keep) | (row >= lit_from ? mask : 0u));
      }
    }
    redrawn_count = 0;
  };
  for (auto p = points_.begin() + static_cast<std::ptrdiff_t>(key.point) + 1,
            end = points_.begin() + static_cast<std::ptrdiff_t>(point) + 1;
       p != end; ++p) {
    const std::uint32_t what = what_of(*p);
    if (what < VideoMemory::WIDTH) [[likely]] {
      if (waiting[what] == NO_COLUMN) redrawn[redrawn_count++] = static_cast<std::uint16_t>(what);
      waiting[what] = static_cast<std::uint16_t>(value_of(*p));
    } else if (what == CELL) {
      draw_waiting();
      const auto code = static_cast<std::uint8_t>(value_of(*p));
      const Glyph& glyph = glyph_for(code);
      const auto x = static_cast<std::uint16_t>(console.column * Console::CELL);
      for (int line = 0; line < Console::CELL; ++line)
        memory[VideoMemory::offset_of(x, static_cast<std::uint16_t>(console.row * Console::CELL + line))] =
            glyph[static_cast<std::size_t>(line)];
      std::fill_n(columns.begin() + x, Console::CELL, UNKNOWN_COLUMN);
      console.codes[static_cast<std::size_t>(console.row * Console::COLUMNS + console.column)] = code;
      if (++console.column == Console::COLUMNS) {
        console.column = 0;
        ++console.row;
      }
    } else {
      console.column = static_cast<int>(value_of(*p)) % Console::COLUMNS;
      console.row = static_cast<int>(value_of(*p)) / Console::COLUMNS;
    }
  }
  draw_waiting();
  view.console.restore(console);
  const Counts counts = counts_at(point);
  view.clock.restore(counts.cycles, counts.tallies);
}

std::size_t History::bytes() const {
  return sizeof(History) + points_.size() * sizeof(Point) + counts_.size() * sizeof(KeptCounts) +
         steps_.size() * (sizeof(Counts) * 2 + sizeof(void*) * 2) + keyframes_.size() * sizeof(Keyframe) +
         marks_.pauses().size() * sizeof(Pause) + readings_.size() * sizeof(readings_[0]);
}

}  // namespace pc
