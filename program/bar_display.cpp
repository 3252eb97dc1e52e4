#include "program/bar_display.h"

#include "program/cost_model.h"

namespace sorttest {
namespace {

constexpr std::int16_t BOTTOM_ROW = SCREEN_HEIGHT - 1;

// Sets (Lit) or clears the pixel of `column` in `pixels` rows from `first_row` down. The rows
// of each bank are taken one after another, a row's width apart: going back and forth between
// the banks would write bytes 8 KiB apart, which the processor's memory ordering takes for the
// same address and waits on.
template <bool Lit>
void write_column(std::uint8_t* memory, std::uint16_t column, int first_row, int pixels) {
  const std::uint8_t mask = pc::VideoMemory::mask_of(column);
  const int end = first_row + pixels;
  for (int row = first_row; row < first_row + 2; ++row) {
    std::uint8_t* byte = memory + pc::VideoMemory::offset_of(column, static_cast<std::uint16_t>(row));
#pragma GCC unroll 4  // a quarter fewer host cycles a pixel
    for (int y = row; y < end; y += 2, byte += pc::VideoMemory::BYTES_PER_ROW)
      *byte = static_cast<std::uint8_t>(Lit ? *byte | mask : *byte & ~mask);
  }
}

int line_pixels(std::int16_t first_row, std::int16_t second_row) {
  return (first_row < second_row ? second_row - first_row : first_row - second_row) + 1;
}

// A line's pixels are charged whole, however many of them change.
void charge_line(WorkArea& w, std::int16_t first_row, std::int16_t second_row) {
  w.pc.clock.charge(pc::cost::PIXEL_WRITE, static_cast<std::uint64_t>(line_pixels(first_row, second_row)));
}

// Where the clearing above a bar starts: a bar reaching row 0 still clears row 0.
std::int16_t clear_start(std::int16_t top) { return top > 0 ? static_cast<std::int16_t>(top - 1) : std::int16_t{0}; }

}  // namespace

PixelAddress PIXEL_ADDRESS(std::uint16_t x, std::uint16_t y) {
  return {pc::VideoMemory::SEGMENT, pc::VideoMemory::offset_of(x, y)};
}

std::uint16_t key_value(const Record& record) {
  const auto first = static_cast<std::uint8_t>(record.key[0] - 65);
  return static_cast<std::uint16_t>(first * 25 + record.key[1] - 65);
}

std::uint16_t bar_height(std::uint16_t value) {
  return static_cast<std::uint16_t>((std::uint32_t{value} * HEIGHT_SCALE) >> 16);
}

void VERTICAL_LINE(WorkArea& w, std::uint16_t column, std::int16_t first_row, std::int16_t second_row,
                   std::uint8_t colour) {
  const std::int16_t start = first_row < second_row ? first_row : second_row;
  const int pixels = line_pixels(first_row, second_row);
  std::uint8_t* memory = w.pc.video.claimed_data();
  // The colour's fill byte holds the column's bit or not: each pixel's AND and OR then come to
  // one OR or one AND.
  if ((w.COLOUR_FILL[colour] & pc::VideoMemory::mask_of(column)) != 0)
    write_column<true>(memory, column, start, pixels);
  else write_column<false>(memory, column, start, pixels);
  w.pc.video.touch(column);
  charge_line(w, first_row, second_row);
}

namespace {

// The redraw as the original makes it, charged as each line ends: an alarm ringing inside it
// sees the memory it would see in the middle of the original's. Kept out of line, so that the
// common redraw needs few registers.
[[gnu::cold]] void redraw_pixel_by_pixel(WorkArea& w, std::uint16_t slot, std::int16_t top) {
  w.pc.clock.charge(pc::cost::BAR_REDRAW);
  VERTICAL_LINE(w, slot, BOTTOM_ROW, top, 1);
  VERTICAL_LINE(w, slot, clear_start(top), 0, 0);
  w.pc.video.claim(slot);
}

}  // namespace

void PLOT_BAR(WorkArea& w, std::uint16_t slot) {
  const Record& record = w.records[slot];
  const auto top = static_cast<std::int16_t>(BOTTOM_ROW - bar_height(key_value(record)));
  const auto pixels = static_cast<std::uint64_t>(line_pixels(BOTTOM_ROW, top) + line_pixels(clear_start(top), 0));
  pc::Clock& clock = w.pc.clock;
  pc::VideoMemory& video = w.pc.video;
  std::uint8_t& shown = w.bar_tops[slot];
  const auto lit_from = static_cast<std::uint8_t>(top > 0 ? top : 1);

  if (shown == 0 || video.touched(slot) ||
      clock.alarm_within(pc::cost::BAR_REDRAW.cycles + pc::cost::PIXEL_WRITE.cycles * pixels)) [[unlikely]] {
    redraw_pixel_by_pixel(w, slot, top);
  } else {
    // The column holds a bar lit from row `shown` down and nothing else, and nothing looks at
    // it before the redraw ends: only the rows between the old and the new top change, and the
    // two lines are charged whole at the end.
    std::uint8_t* memory = video.claimed_data();
    if (lit_from < shown) write_column<true>(memory, slot, lit_from, shown - lit_from);
    else write_column<false>(memory, slot, shown, lit_from - shown);
    clock.charge_quietly(pc::cost::BAR_REDRAW);
    clock.charge_quietly(pc::cost::PIXEL_WRITE, pixels);
  }
  shown = lit_from;

  if (!w.bar_watchers.empty()) [[unlikely]]
    for (BarWatcher* watcher : w.bar_watchers) watcher->bar_plotted(slot, record);
  if (!w.pc.probes.empty()) [[unlikely]]
    w.pc.update_complete(pc::Update::Drawing);
}

void DRAW_ALL_BARS(WorkArea& w) {
  for (std::uint16_t counter = SORT_LAST - 1; counter >= 1; --counter)
    PLOT_BAR(w, static_cast<std::uint16_t>(counter + 1));
}

}  // namespace sorttest
