#include "program/bar_display.h"

#include "program/cost_model.h"

namespace sorttest {
namespace {

constexpr std::int16_t BOTTOM_ROW = SCREEN_HEIGHT - 1;
constexpr int EVEN_TO_ODD = static_cast<int>(pc::VideoMemory::ODD_BANK);                       // +8192
constexpr int ODD_TO_EVEN = static_cast<int>(pc::VideoMemory::BYTES_PER_ROW) - EVEN_TO_ODD;  // -8112
constexpr int BANK_ROW = static_cast<int>(pc::VideoMemory::BYTES_PER_ROW);  // two pixel rows down in one bank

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
  const int pixels = (first_row < second_row ? second_row - first_row : first_row - second_row) + 1;
  const int offset = PIXEL_ADDRESS(column, static_cast<std::uint16_t>(start)).offset;

  const std::uint8_t pixel_mask = pc::VideoMemory::mask_of(column);
  const auto keep_mask = static_cast<std::uint8_t>(~pixel_mask);
  const auto new_bit = static_cast<std::uint8_t>(pixel_mask & w.COLOUR_FILL[colour]);
  // The rows alternate between the two banks; the line's second row is one step from its first.
  const int second = offset + (offset < EVEN_TO_ODD ? EVEN_TO_ODD : ODD_TO_EVEN);

  // Each bank's rows are written in a pass of their own, every other pixel of the line: a write
  // and a read of the other bank, 8 KiB apart, would wait on each other in the host's memory
  // pipeline. Nothing sees the memory before the line is finished, so the order does not show.
  std::uint8_t* memory = w.pc.video.data();
  const auto write_bank = [&](int at, int rows) {
    for (std::uint8_t* byte = memory + at; rows > 0; --rows, byte += BANK_ROW)
      *byte = static_cast<std::uint8_t>((*byte & keep_mask) | new_bit);
  };
  write_bank(offset, (pixels + 1) / 2);
  write_bank(second, pixels / 2);
  w.pc.clock.charge(pc::cost::PIXEL_WRITE, static_cast<std::uint64_t>(pixels));
}

void PLOT_BAR(WorkArea& w, std::uint16_t slot) {
  const Record& record = w.records[slot];
  const auto top = static_cast<std::int16_t>(BOTTOM_ROW - bar_height(key_value(record)));
  w.pc.drawing_begins();
  w.pc.clock.charge(pc::cost::BAR_REDRAW);

  VERTICAL_LINE(w, slot, BOTTOM_ROW, top, 1);
  // Clear the column above the bar; a bar reaching row 0 still clears row 0.
  VERTICAL_LINE(w, slot, top > 0 ? static_cast<std::int16_t>(top - 1) : std::int16_t{0}, 0, 0);

  if (!w.bar_watchers.empty()) [[unlikely]]
    for (BarWatcher* watcher : w.bar_watchers) watcher->bar_plotted(slot, record);
  w.pc.update_complete(pc::Update::Drawing);
}

void DRAW_ALL_BARS(WorkArea& w) {
  for (std::uint16_t counter = SORT_LAST - 1; counter >= 1; --counter)
    PLOT_BAR(w, static_cast<std::uint16_t>(counter + 1));
}

}  // namespace sorttest
