#pragma once
#include <cstddef>
#include <cstdint>

#include "host/run/race.h"
#include "host/screens/window_layout.h"

namespace pc {

// The race's grid as a window lays it out: the tiles of the race's picture (each screen
// unscaled under its label band, the gaps between), in as many columns as the room needs.
struct RaceGrid {
  int columns = 1, rows = 1;
  int width() const { return columns * RACE_TILE_WIDTH - RACE_GAP; }
  int height() const { return rows * RACE_TILE_HEIGHT - RACE_GAP; }
  // The top-left pixel of tile `index`'s picture; its label band stands above it.
  int left(std::size_t index) const {
    return static_cast<int>(index % static_cast<std::size_t>(columns)) * RACE_TILE_WIDTH;
  }
  int top(std::size_t index) const {
    return RACE_LABEL_HEIGHT + static_cast<int>(index / static_cast<std::size_t>(columns)) * RACE_TILE_HEIGHT;
  }
  // The grid's height once shown, in pixels as wide as its own: each of its rows PIXEL_TALL /
  // PIXEL_WIDE as tall as a pixel is wide.
  std::int64_t shown_height() const { return static_cast<std::int64_t>(height()) * PIXEL_TALL / PIXEL_WIDE; }
};

// The grid of `tiles` that shows them largest in a room of `room_width` x `room_height` screen
// pixels, each machine pixel PIXEL_TALL / PIXEL_WIDE as tall as wide; of two as large, the one
// with fewer columns.
inline RaceGrid race_grid_for(std::size_t tiles, int room_width, int room_height) {
  RaceGrid best;
  double best_scale = 0;
  const int count = static_cast<int>(tiles < 1 ? 1 : tiles);
  for (int columns = 1; columns <= count; ++columns) {
    const RaceGrid grid{columns, (count + columns - 1) / columns};
    const double across = static_cast<double>(room_width) / grid.width();
    const double down = static_cast<double>(room_height) / static_cast<double>(grid.shown_height());
    const double scale = across < down ? across : down;
    if (scale > best_scale) {
      best = grid;
      best_scale = scale;
    }
  }
  return best;
}

}  // namespace pc
