#include "program/bar_display.h"

#include "machine/cost_model.h"

namespace sorttest {
namespace {

constexpr std::int16_t BOTTOM_ROW = SCREEN_HEIGHT - 1;
constexpr int EVEN_TO_ODD = static_cast<int>(pc::VideoMemory::ODD_BANK);                       // +8192
constexpr int ODD_TO_EVEN = static_cast<int>(pc::VideoMemory::BYTES_PER_ROW) - EVEN_TO_ODD;  // -8112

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
  w.drawing.pixel_row = static_cast<std::uint16_t>(start);
  w.drawing.pixel_column = column;
  int offset = PIXEL_ADDRESS(column, w.drawing.pixel_row).offset;

  const std::uint8_t pixel_mask = pc::VideoMemory::mask_of(column);
  const auto keep_mask = static_cast<std::uint8_t>(~pixel_mask);
  const auto new_bit = static_cast<std::uint8_t>(pixel_mask & w.COLOUR_FILL[colour]);
  int step = offset < EVEN_TO_ODD ? EVEN_TO_ODD : ODD_TO_EVEN;

  std::uint8_t* memory = w.pc.video.data();
  for (int n = 0; n < pixels; ++n) {
    std::uint8_t& byte = memory[offset];
    byte = static_cast<std::uint8_t>(byte & keep_mask);
    byte = static_cast<std::uint8_t>(byte | new_bit);
    offset += step;
    step = EVEN_TO_ODD + ODD_TO_EVEN - step;  // the rows alternate between the two banks
  }
  w.pc.clock.charge(pc::cost::PIXEL_WRITE, static_cast<std::uint64_t>(pixels));
}

void PLOT_BAR(WorkArea& w, std::uint16_t slot) {
  const Record& record = w.records[slot];
  const auto top = static_cast<std::int16_t>(BOTTOM_ROW - bar_height(key_value(record)));
  w.pc.clock.charge(pc::cost::BAR_REDRAW);

  w.drawing.column = slot;
  w.drawing.first_row = BOTTOM_ROW;
  w.drawing.second_row = top;
  w.drawing.colour = 1;
  VERTICAL_LINE(w, slot, BOTTOM_ROW, top, 1);

  // Clear the column above the bar; a bar reaching row 0 still clears row 0.
  w.drawing.first_row = top > 0 ? static_cast<std::int16_t>(top - 1) : std::int16_t{0};
  w.drawing.second_row = 0;
  w.drawing.colour = 0;
  VERTICAL_LINE(w, slot, w.drawing.first_row, 0, 0);

  if (!w.pc.probes.empty()) [[unlikely]]
    for (pc::Probe* probe : w.pc.probes) probe->bar_plotted(slot, reinterpret_cast<const std::uint8_t*>(&record));
}

void DRAW_ALL_BARS(WorkArea& w) {
  for (std::uint16_t counter = SORT_LAST - 1; counter >= 1; --counter)
    PLOT_BAR(w, static_cast<std::uint16_t>(counter + 1));
}

}  // namespace sorttest
