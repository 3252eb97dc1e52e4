#include "program/bar_display.h"

#include <algorithm>
#include <array>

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

namespace bar_redraw {

void pixel_by_pixel(WorkArea& w, std::uint16_t slot, std::int16_t top) {
  w.pc.drawing_begins();
  w.pc.clock.charge(pc::cost::BAR_REDRAW);
  VERTICAL_LINE(w, slot, BOTTOM_ROW, top, 1);
  VERTICAL_LINE(w, slot, clear_start(top), 0, 0);
  w.pc.video.claim(slot);
}

void write_rows(WorkArea& w, std::uint16_t column, int first, int end, bool lit) {
  std::uint8_t* memory = w.pc.video.claimed_data();
  if (lit) write_column<true>(memory, column, first, end - first);
  else write_column<false>(memory, column, first, end - first);
}

void tell_finished(WorkArea& w, std::uint16_t slot) {
  for (BarWatcher* watcher : w.bar_watchers) watcher->bar_plotted(slot, w.records[slot]);
  w.pc.update_complete(pc::Update::Drawing);
}

}  // namespace bar_redraw

namespace {

constexpr std::uint16_t FIRST_DRAWN = 2;
constexpr std::size_t ROW_BYTES = pc::VideoMemory::BYTES_PER_ROW;

// For each byte of a pixel row, the columns that the first drawing draws there.
constexpr std::array<std::uint8_t, ROW_BYTES> DRAWN = [] {
  std::array<std::uint8_t, ROW_BYTES> drawn{};
  for (std::uint16_t slot = FIRST_DRAWN; slot <= SORT_LAST; ++slot) drawn[slot >> 3] |= pc::VideoMemory::mask_of(slot);
  return drawn;
}();

// Writes the picture that PLOT_BAR of every slot from 2 to 639 leaves, whatever the columns
// held, and charges those redraws; false, writing nothing, when an alarm is due before their end.
bool draw_all_at_once(WorkArea& w) {
  std::array<std::uint8_t, SCREEN_WIDTH> lit_from{};
  std::uint64_t pixels = 0;
  std::uint64_t cycles = 0;
  for (std::uint16_t slot = FIRST_DRAWN; slot <= SORT_LAST; ++slot) {
    const BarRows rows = bar_rows(w.records[slot]);
    lit_from[slot] = rows.lit_from;
    pixels += rows.pixels;
    cycles += rows.cycles();
  }
  pc::Clock& clock = w.pc.clock;
  if (clock.alarm_within(cycles)) return false;

  std::uint8_t* memory = w.pc.video.claimed_data();
  const std::uint8_t lit_fill = w.COLOUR_FILL[1];
  const std::uint8_t clear_fill = w.COLOUR_FILL[0];
  // For each row, the columns whose bar is lit from that row down.
  std::array<std::array<std::uint8_t, ROW_BYTES>, SCREEN_HEIGHT> lit_from_row{};
  for (std::uint16_t slot = FIRST_DRAWN; slot <= SORT_LAST; ++slot)
    lit_from_row[lit_from[slot]][slot >> 3] |= pc::VideoMemory::mask_of(slot);
  // Whole rows from the top down, each pixel lit once its bar has begun at or above it.
  std::array<std::uint8_t, ROW_BYTES> lit{};
  for (std::uint16_t row = 0; row < SCREEN_HEIGHT; ++row) {
    std::uint8_t* bytes = memory + pc::VideoMemory::offset_of(0, row);
    for (std::size_t i = 0; i < ROW_BYTES; ++i) {
      lit[i] |= lit_from_row[row][i];
      bytes[i] =
          static_cast<std::uint8_t>((bytes[i] & ~DRAWN[i]) | (lit[i] & lit_fill) | (~lit[i] & DRAWN[i] & clear_fill));
    }
  }
  std::copy(lit_from.begin() + FIRST_DRAWN, lit_from.begin() + SORT_LAST + 1, w.bar_tops.begin() + FIRST_DRAWN);
  for (std::size_t i = 0; i < ROW_BYTES; ++i) w.pc.video.claim_columns(i, DRAWN[i]);
  clock.charge_quietly(pc::cost::BAR_REDRAW, SORT_LAST - FIRST_DRAWN + 1);
  clock.charge_quietly(pc::cost::PIXEL_WRITE, pixels);
  w.pc.updates_complete(pc::Update::Drawing, SORT_LAST - FIRST_DRAWN + 1);
  return true;
}

}  // namespace

void DRAW_ALL_BARS(WorkArea& w) {
  if (w.bar_watchers.empty() && w.pc.updates_may_come_together() && draw_all_at_once(w)) return;
  for (std::uint16_t counter = SORT_LAST - 1; counter >= 1; --counter)
    PLOT_BAR(w, static_cast<std::uint16_t>(counter + 1));
}

}  // namespace sorttest
