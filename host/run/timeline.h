#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace pc {

// A run laid along a line, as the window's timeline shows it: the moment shown, how far the run
// has got and its phases, in emulated cycles since the program started. Inline, as the window's
// module, which links none of the programs' code, maps it to its pixels.
struct Timeline {
  // A phase of the run from its first moment to its last.
  struct Stretch {
    std::string_view name;
    std::uint64_t from = 0, to = 0;
    friend bool operator==(const Stretch&, const Stretch&) = default;
  };
  // A column this close to a phase's start or end stands for that moment exactly, so that a
  // click or a drag lands on it.
  static constexpr int SNAP = 4;

  std::uint64_t shown = 0;  // the moment shown
  std::uint64_t end = 0;    // how far the run has got; 0 when there is nothing to show yet
  std::vector<Stretch> phases;
  std::vector<Stretch> waits;  // each wait for a key, from its start to the key (unnamed)

  // The column of a line `width` columns long at which `cycle` stands, the run's start at 0 and
  // how far it has got at the last.
  int column_of(std::uint64_t cycle, int width) const {
    if (end == 0 || width < 2) return 0;
    return static_cast<int>(std::min(cycle, end) * static_cast<std::uint64_t>(width - 1) / end);
  }
  // The moment a column stands for: a phase's start or end near it, else the first cycle of its
  // column. Columns off the line stand for its ends.
  std::uint64_t cycle_at(int column, int width) const {
    if (end == 0 || width < 2) return 0;
    column = std::clamp(column, 0, width - 1);
    int nearest = SNAP + 1;
    std::uint64_t mark = 0;
    for (const Stretch& phase : phases)
      for (const std::uint64_t edge : {phase.from, phase.to})
        if (const int off = std::abs(column_of(edge, width) - column); off < nearest) {
          nearest = off;
          mark = edge;
        }
    if (nearest <= SNAP) return mark;
    // The least cycle whose column is this one: the division of column_of rounded up.
    const auto span = static_cast<std::uint64_t>(width - 1);
    return (static_cast<std::uint64_t>(column) * end + span - 1) / span;
  }
  friend bool operator==(const Timeline&, const Timeline&) = default;
};

}  // namespace pc
