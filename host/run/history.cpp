#include "host/run/history.h"

#include <algorithm>
#include <tuple>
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
  if (size_ > 0) readings_.emplace_back(size_ - 1, machine.clock.tallies());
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

std::uint32_t History::step_to(const Machine& machine) {
  const Clock& clock = machine.clock;
  std::uint32_t& recent = recent_steps_[((clock.cycles() - latest_.cycles) * 0x9e3779b97f4a7c15u) >> 59];
  // The clock's counters read one at a time, as it wrote them: a wider read of a counter it has
  // just written waits until the write is done. The latest counts are then made by adding the
  // step, not by copying the clock's.
  bool taken = recent < steps_.size() && clock.cycles() - latest_.cycles == steps_[recent].cycles;
  for (std::size_t t = 0; taken && t < TALLY_SLOTS; ++t)
    taken = clock.tallies()[t] - latest_.tallies[t] == steps_[recent].tallies[t];
  if (taken) [[likely]] {
    const Counts& step = steps_[recent];
    latest_.cycles += step.cycles;
    for (std::size_t t = 0; t < TALLY_SLOTS; ++t) latest_.tallies[t] += step.tallies[t];
    return recent;
  }
  Counts step{clock.cycles() - latest_.cycles, clock.tallies()};
  for (std::size_t t = 0; t < TALLY_SLOTS; ++t) step.tallies[t] -= latest_.tallies[t];
  latest_ = {clock.cycles(), clock.tallies()};
  return recent = name(step);
}

std::uint32_t History::name(const Counts& step) {
  const auto [named, added] = named_.try_emplace(step, static_cast<std::uint32_t>(steps_.size()));
  if (!added) return named->second;
  if (steps_.size() == STEPS) {
    named_.erase(named);
    return STEPS;
  }
  steps_.push_back(step);
  return named->second;
}

History::Point History::redrawn(std::uint16_t column, std::uint16_t bar) {
  columns_[column] = sorttest::bar_rows(bar).lit_from;
  return point_of(column, bar, 0);
}

void History::update_complete(const Machine& machine, Update what) {
  marks_.update_complete(machine, what);
  const std::size_t at = marks_.points() - 1;
  const std::uint32_t step = step_to(machine);
  // Most points are redraws that are no keyframe; the rest are told apart out of line.
  Point point;
  bool keyframe;
  if (what == Update::Drawing && column_ != NO_COLUMN && !rows_rewritten_) [[likely]] {
    point = redrawn(column_, bar_);
    keyframe = at % KEYFRAME_EVERY == 0;
  } else {
    std::tie(point, keyframe) = told_apart(machine, what, at);
  }
  if (what == Update::Drawing) column_ = bar_ = NO_COLUMN;
  if (keyframe) [[unlikely]] {
    if (what_of(point) >= VideoMemory::WIDTH) point = point_of(KEYFRAMED, 0, 0);
    rows_rewritten_.reset();
    keep_keyframe(machine, at);
  }
  if (keyframe || step == STEPS || at % COUNTS_EVERY == 0) counts_.push_back({at, latest_});
  add(point | step << 20);
}

void History::add(Point point) {
  // A block's points are written before they are read: it is allocated without being filled.
  if (size_ % POINTS_PER_BLOCK == 0) blocks_.emplace_back(new Point[POINTS_PER_BLOCK]);
  blocks_.back()[size_ % POINTS_PER_BLOCK] = point;
  ++size_;
}

std::pair<History::Point, bool> History::told_apart(const Machine& machine, Update what, std::size_t at) {
  const bool bar = what == Update::Drawing && column_ != NO_COLUMN;
  Point point = point_of(KEYFRAMED, 0, 0);
  if (bar) {
    if (rows_rewritten_) {
      const unsigned was = columns_[column_];
      const unsigned lit_from = sorttest::bar_rows(bar_).lit_from;
      *rows_rewritten_ += was == UNKNOWN_COLUMN ? VideoMemory::HEIGHT
                          : was > lit_from      ? was - lit_from
                                                : lit_from - was;
    }
    point = redrawn(column_, bar_);
  } else if (what == Update::Character && at > 0) {
    point = character(machine);
  }
  // A character or a mode set may have drawn over any column, a character over those of its cell.
  if (what_of(point) == CELL) {
    std::fill_n(columns_.begin() + console_.column * Console::CELL, Console::CELL, UNKNOWN_COLUMN);
    if (!rows_rewritten_) rows_rewritten_ = 0;
  } else if (!bar && what_of(point) != CURSOR) {
    columns_.fill(UNKNOWN_COLUMN);
  }
  if (what != Update::Drawing) console_ = machine.console.state();
  return {point, at % KEYFRAME_EVERY == 0 || what_of(point) == KEYFRAMED ||
                     rows_rewritten_.value_or(0) > ROWS_REWRITTEN_AT_MOST};
}

bool History::holds_bars(const Columns& columns, std::size_t byte_column) {
  const auto first = columns.begin() + static_cast<std::ptrdiff_t>(byte_column * 8);
  return std::find(first, first + 8, UNKNOWN_COLUMN) == first + 8;
}

void History::keep_keyframe(const Machine& machine, std::size_t at) {
  const std::size_t kept_from = kept_bytes_.size();
  const VideoMemory::Bytes& video = machine.video.bytes();
  for (std::size_t b = 0; b < BYTE_COLUMNS; ++b) {
    if (holds_bars(columns_, b)) continue;
    for (std::uint16_t row = 0; row < VideoMemory::HEIGHT; ++row)
      kept_bytes_.push_back(video[VideoMemory::offset_of(static_cast<std::uint16_t>(b * 8), row)]);
  }
  if (consoles_.empty() || consoles_.back() != console_) consoles_.push_back(console_);
  keyframes_.push_back({at, columns_, kept_from, static_cast<std::uint32_t>(consoles_.size() - 1), machine.mode});
}

History::Counts History::counts_at(std::size_t point) const {
  const auto kept = std::upper_bound(counts_.begin(), counts_.end(), point,
                                     [](std::size_t p, const KeptCounts& k) { return p < k.point; }) -
                    1;
  Counts counts = kept->counts;
  for (const Point p : points_from(kept->point + 1, point + 1)) {
    const Counts& step = steps_[step_of(p)];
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
  const std::size_t end = kept < counts_.size() ? counts_[kept].point : size_;
  Counts counts = from.counts;
  for (std::size_t p = from.point + 1; p < end; ++p) {
    const Counts& step = steps_[step_of(point_at(p))];
    counts.cycles += step.cycles;
    for (std::size_t t = 0; t < TALLY_SLOTS; ++t) counts.tallies[t] += step.tallies[t];
    if (reached(counts)) return p;
  }
  return end;
}

std::uint64_t History::redraws_at(std::size_t point) const { return tally_at(point, Tally::Redraws); }

std::optional<std::uint16_t> History::bar_at(std::size_t point) const {
  const Point at = point_at(point);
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
    if (point == size_) return std::nullopt;
    // Before the drawing began, the frame shows the picture as the point before left it.
    if (point > 0 && bar_at(point) && moment.value <= drawing_began(point)) return point - 1;
    return point;
  }
  // Redraw 0 is the last point before the first redraw, which must have come.
  const std::uint64_t redraw = std::max<std::uint64_t>(moment.value, 1);
  constexpr auto REDRAWS = static_cast<std::size_t>(Tally::Redraws);
  const std::size_t point = first_counted([&](const Counts& counts) { return counts.tallies[REDRAWS] >= redraw; });
  if (point == size_ || redraws_at(point) != redraw) return std::nullopt;
  return moment.value == 0 ? point - 1 : point;
}

const History::Keyframe& History::keyframe_at(std::size_t point) const {
  return *(std::upper_bound(keyframes_.begin(), keyframes_.end(), point,
                            [](std::size_t p, const Keyframe& k) { return p < k.point; }) -
           1);
}

void History::draw_columns(const Keyframe& key, const Columns& columns, std::uint8_t* memory) const {
  // Each bar's first lit row is marked, and each row is then its own marks and those of every
  // row above it. The bytes between the banks, which no row holds, are clear.
  std::fill_n(memory, VideoMemory::SIZE, std::uint8_t{0});
  // By the bit within the byte, then the byte: the columns of a byte, often marked in the same
  // row, are not written one straight after another.
  for (std::uint16_t bit = 0; bit < 8; ++bit) {
    for (auto column = bit; column < VideoMemory::WIDTH; column += 8)
      if (columns[column] != UNKNOWN_COLUMN)
        memory[VideoMemory::offset_of(column, columns[column])] |= VideoMemory::mask_of(column);
  }
  std::array<std::uint8_t, VideoMemory::BYTES_PER_ROW> lit{};
  for (std::uint16_t row = 0; row < VideoMemory::HEIGHT; ++row) {
    std::uint8_t* bytes = memory + VideoMemory::offset_of(0, row);
    for (std::size_t b = 0; b < VideoMemory::BYTES_PER_ROW; ++b) bytes[b] = lit[b] |= bytes[b];
  }
  // The columns holding no bar, as the keyframe kept them.
  const std::uint8_t* kept = kept_bytes_.data() + key.kept_from;
  for (std::size_t b = 0; b < BYTE_COLUMNS; ++b) {
    if (holds_bars(key.columns, b)) continue;
    std::uint8_t no_bar = 0;
    for (std::size_t c = 0; c < 8; ++c)
      if (columns[b * 8 + c] == UNKNOWN_COLUMN) no_bar |= VideoMemory::mask_of(static_cast<std::uint16_t>(c));
    for (std::uint16_t row = 0; row < VideoMemory::HEIGHT; ++row)
      memory[VideoMemory::offset_of(static_cast<std::uint16_t>(b * 8), row)] |=
          static_cast<std::uint8_t>(*kept++ & no_bar);
  }
}

void History::rebuild(std::size_t point, Machine& view) const {
  const Keyframe& key = keyframe_at(point);
  Console::State console = consoles_[key.console];
  view.mode = key.mode;
  std::uint8_t* memory = view.video.data();
  Columns columns = key.columns;
  // The last redraw of each column before each character (or the point) is all that the column
  // shows there: each column's latest key waits. Before the first character the picture is
  // drawn whole from the columns as they stand; after it, only the rows that change.
  bool drawn = false;
  std::array<std::uint16_t, VideoMemory::WIDTH> waiting;
  waiting.fill(NO_COLUMN);
  std::array<std::uint16_t, VideoMemory::WIDTH + 1> redrawn;  // one more: each redraw writes past the end
  std::size_t redrawn_count = 0;
  const auto bring_up_to_date = [&] {
    for (std::size_t r = 0; r < redrawn_count; ++r) {
      const std::uint16_t column = redrawn[r];
      const unsigned lit_from = sorttest::bar_rows(std::exchange(waiting[column], NO_COLUMN)).lit_from;
      const unsigned was = std::exchange(columns[column], static_cast<std::uint8_t>(lit_from));
      if (!drawn) continue;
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
    if (!drawn) draw_columns(key, columns, memory);
    drawn = true;
  };
  for (const Point p : points_from(key.point + 1, point + 1)) {
    const std::uint32_t what = what_of(p);
    if (what < VideoMemory::WIDTH) [[likely]] {
      // A column is listed when it first waits: written past the list's end and counted in, with
      // no branch that could be foretold.
      redrawn[redrawn_count] = static_cast<std::uint16_t>(what);
      redrawn_count += waiting[what] == NO_COLUMN;
      waiting[what] = static_cast<std::uint16_t>(value_of(p));
    } else if (what == CELL) {
      bring_up_to_date();
      const auto code = static_cast<std::uint8_t>(value_of(p));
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
      console.column = static_cast<int>(value_of(p)) % Console::COLUMNS;
      console.row = static_cast<int>(value_of(p)) / Console::COLUMNS;
    }
  }
  bring_up_to_date();
  view.console.restore(console);
  const Counts counts = counts_at(point);
  view.clock.restore(counts.cycles, counts.tallies);
}

std::size_t History::bytes() const {
  return sizeof(History) + size_ * sizeof(Point) + blocks_.size() * sizeof(blocks_[0]) +
         counts_.size() * sizeof(KeptCounts) + steps_.size() * (sizeof(Counts) * 2 + sizeof(void*) * 2) +
         keyframes_.size() * sizeof(Keyframe) + kept_bytes_.size() + consoles_.size() * sizeof(Console::State) +
         marks_.pauses().size() * sizeof(Pause) + readings_.size() * sizeof(readings_[0]);
}

}  // namespace pc
