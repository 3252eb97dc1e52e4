#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

#include "program/cost_model.h"
#include "program/work_area.h"

// The record array as a bar chart on the 640 x 200 graphics screen: slot i is the bar in pixel
// column i, standing on the bottom row, as tall as its key is large.
namespace sorttest {

inline constexpr int SCREEN_WIDTH = 640;
inline constexpr int SCREEN_HEIGHT = 200;
inline constexpr std::uint16_t HEIGHT_SCALE = 20952;  // key value x this / 65536 = bar height

struct PixelAddress {
  std::uint16_t segment;
  std::uint16_t offset;
};

// Where pixel (x, y) lives in graphics memory.
PixelAddress PIXEL_ADDRESS(std::uint16_t x, std::uint16_t y);

// The key read as two base-25 digits ("A" to "Y"), 0 for AA to 624 for YY; and the bar height.
inline std::uint16_t key_value(const Record& record) {
  // Both letters read as one word: a record just copied is read back from the store at once,
  // where two byte reads of it would wait for the store to reach the cache.
  std::uint16_t word;
  std::memcpy(&word, record.key.data(), sizeof word);  // the browser's C++ library has no bit_cast
  constexpr bool LITTLE = std::endian::native == std::endian::little;
  const auto first = static_cast<std::uint8_t>((LITTLE ? word : word >> 8) - 65);
  const auto second = static_cast<std::uint8_t>(LITTLE ? word >> 8 : word);
  return static_cast<std::uint16_t>(first * 25 + second - 65);
}
// The key values the letters "A" to "Y" make, 0 to 624.
inline constexpr std::uint16_t KEY_VALUES = 625;
// A key value's bar height; also for the sentinels' values above YY's, which a comparison may read.
inline std::uint16_t bar_height(std::uint16_t value) {
  return static_cast<std::uint16_t>((std::uint32_t{value} * HEIGHT_SCALE) >> 16);
}

// The rows a redraw of a bar writes: its line from the bottom row up to its top, and the
// clearing line from above it to row 0, which takes row 0 always, even under a bar reaching it.
struct BarRows {
  std::int16_t top;       // the bar's top row
  std::uint8_t lit_from;  // the first row lit once both lines are drawn
  std::uint64_t pixels;   // both lines' pixels, 200 or 201
  std::uint64_t cycles() const { return pc::cost::BAR_REDRAW.cycles + pc::cost::PIXEL_WRITE.cycles * pixels; }
};
inline BarRows bar_rows(std::uint16_t value) {
  const auto top = static_cast<std::int16_t>(SCREEN_HEIGHT - 1 - bar_height(value));
  const auto lit_from = static_cast<std::uint8_t>(top > 0 ? top : 1);
  return {top, lit_from, static_cast<std::uint64_t>((SCREEN_HEIGHT - top) + lit_from)};
}
inline BarRows bar_rows(const Record& record) { return bar_rows(key_value(record)); }

// Sets every pixel of `column` from the smaller to the larger row, both included, to `colour`,
// leaving every other pixel as it was; charged per pixel.
void VERTICAL_LINE(WorkArea& w, std::uint16_t column, std::int16_t first_row, std::int16_t second_row,
                   std::uint8_t colour);

// The parts of PLOT_BAR kept out of line, so that its common path inlines into the sorts.
namespace bar_redraw {

// The redraw as the original makes it, the two VERTICAL_LINEs each charged as it ends, the
// machine told that a drawing is under way: an alarm ringing inside it sees the memory it would
// see inside the original's. The column is then the display's again.
void pixel_by_pixel(WorkArea& w, std::uint16_t slot, std::int16_t top);
// Sets (`lit`) or clears the pixel of `column` in rows first to end - 1; charges nothing.
void write_rows(WorkArea& w, std::uint16_t column, int first, int end, bool lit);
// Rewrites the pixels of `column` that change when its first lit row goes from `shown` to
// `lit_from`; charges nothing. Most redraws change no row, one or two (an insertion sort's
// shifts, a bar moved beside its like): one or two are written here, without the loops of
// write_rows and its call.
[[gnu::always_inline]] inline void write_changed_rows(WorkArea& w, std::uint16_t column, std::uint8_t shown,
                                                      std::uint8_t lit_from) {
  if (lit_from == shown) return;
  const bool lit = lit_from < shown;
  const int first = lit ? lit_from : shown;
  const int count = lit ? shown - lit_from : lit_from - shown;
  if (count > 2) {
    write_rows(w, column, first, first + count, lit);
    return;
  }
  std::uint8_t* memory = w.pc.video.claimed_data();
  const std::uint8_t mask = pc::VideoMemory::mask_of(column);
  const auto fill = static_cast<std::uint8_t>(lit ? mask : 0);
  for (int row = first; row < first + count; ++row) {
    std::uint8_t& byte = memory[pc::VideoMemory::offset_of(column, static_cast<std::uint16_t>(row))];
    byte = static_cast<std::uint8_t>((byte & ~mask) | fill);
  }
}
// Whether the column of `slot` holds the bar this display drew last there and nothing else.
[[gnu::always_inline]] inline bool holds_its_bar(const WorkArea& w, std::uint16_t slot) {
  return w.bar_tops[slot] != 0 && !w.pc.video.touched(slot);
}
// Where the column holds its bar: the rows that change for its new first lit row written, and
// that row kept; charges nothing.
[[gnu::always_inline]] inline void move_top(WorkArea& w, std::uint16_t slot, std::uint8_t lit_from) {
  write_changed_rows(w, slot, w.bar_tops[slot], lit_from);
  w.bar_tops[slot] = lit_from;
}
// Whether a bar watcher or an instrument hears that a redraw is finished: where none does, a
// redraw that began no drawing need not tell its end.
[[gnu::always_inline]] inline bool end_heard(const WorkArea& w) {
  return !w.bar_watchers.empty() || w.pc.updates_heard();
}
// Tells the bar watchers and the machine, and through it the instruments, that the bar of
// `slot` is finished.
void tell_finished(WorkArea& w, std::uint16_t slot);

}  // namespace bar_redraw

// Redraws the bar of `slot` (0 to 639) from the key it holds now: two VERTICAL_LINEs, the bar
// from the bottom row up to its top, then the clear column above it. Where the column still
// holds the bar this drew last and nothing else, and no alarm is due before the redraw ends,
// only the pixels that change are written; the clock and its counters are charged for both
// lines whole either way. Inlined wherever it is called: most redraws are a few instructions.
[[gnu::always_inline]] inline void PLOT_BAR(WorkArea& w, std::uint16_t slot) {
  const BarRows rows = bar_rows(w.records[slot]);
  const std::uint8_t lit_from = rows.lit_from;
  std::uint8_t& shown = w.bar_tops[slot];
  pc::Clock& clock = w.pc.clock;
  if (!bar_redraw::holds_its_bar(w, slot) || clock.alarm_within(rows.cycles())) [[unlikely]] {
    bar_redraw::pixel_by_pixel(w, slot, rows.top);
    shown = lit_from;
    bar_redraw::tell_finished(w, slot);
    return;
  }
  // The column holds a bar lit from row `shown` down and nothing else, and nothing looks at it
  // before the redraw ends (no frame can be taken half way, so the machine need not hear that a
  // drawing begins): only the rows between the old and the new top change, and the two lines are
  // charged whole. Charged before the rows are written, the clock is done with while its cycles
  // are at hand, not read back after the stores to graphics memory.
  clock.charge_quietly(pc::cost::BAR_REDRAW);
  clock.charge_quietly(pc::cost::PIXEL_WRITE, rows.pixels);
  bar_redraw::write_changed_rows(w, slot, shown, lit_from);
  shown = lit_from;
  // Nothing began a drawing that must end: the end is told only where someone hears of it.
  if (bar_redraw::end_heard(w)) [[unlikely]]
    bar_redraw::tell_finished(w, slot);
}

// Plots slots 639 down to 2: columns 0 and 1 are left as they are. When nothing hears of the
// bars one by one (no bar watcher, no instrument) and no alarm is due before the last is done,
// the picture is written a byte of eight columns at a time and charged as the 638 redraws.
void DRAW_ALL_BARS(WorkArea& w);

}  // namespace sorttest
