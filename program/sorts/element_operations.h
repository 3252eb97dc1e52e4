#pragma once
#include <cstdint>
#include <utility>

#include "program/bar_display.h"
#include "program/cost_model.h"
#include "program/work_area.h"

// The operations through which the simple sorts and the quicksorts look at and move records:
// every write redraws the slot it wrote before it returns, so the screen shows the array.
// Defined here so that they inline into the sorts' loops: a key comparison is most of what a
// selection sort does.
namespace sorttest {

// Notes the records a key comparison reads, `first` and `second` (each a slot or HELD_RECORD),
// before it is charged: with compare watchers attached that hear each comparison, the clock
// hears the charge and tells them (tell_compared); the others read the note when they like. The
// note is all that a run pays for them, two stores and no branch.
inline void announce_compare(WorkArea& w, std::uint16_t first, std::uint16_t second) { w.compared = {first, second}; }
// Tells the compare watchers of the comparison noted last.
void tell_compared(WorkArea& w);

// Whether the key of slot a is strictly less than the key of slot b.
inline bool KEY_LESS(WorkArea& w, std::uint16_t a, std::uint16_t b) {
  announce_compare(w, a, b);
  w.pc.clock.charge(pc::cost::KEY_COMPARE);
  return key_number(w.records[a]) < key_number(w.records[b]);
}

// The slot of the largest key of slots 1 to `last`: the scan downwards from `last` that holds the
// largest so far, starting at `last`, and tests KEY_LESS(largest, slot) for every slot from
// `last` to 1, moving only on a strictly greater key, so that of equal largest keys the one in
// the highest slot is kept. The clock, its counters, its alarms and the compare watchers see
// exactly that scan's comparisons, one by one; the note holds the comparison made last at
// every alarm and once the scan is done.
std::uint16_t LARGEST_KEY_SLOT(WorkArea& w, std::uint16_t last);

// Exchanges the records of slots a and b, then redraws a, then b; a equal to b is still
// exchanged and redrawn twice. Where both columns hold their bars, no alarm is due before both
// redraws end and no one hears of the first's end, the exchange and both redraws are charged at
// once, and only the rows that change are written.
inline void SWAP_RECORDS(WorkArea& w, std::uint16_t a, std::uint16_t b) {
  const BarRows a_rows = bar_rows(w.records[b]);
  const BarRows b_rows = bar_rows(w.records[a]);
  pc::Clock& clock = w.pc.clock;
  if (bar_redraw::holds_its_bar(w, a) && bar_redraw::holds_its_bar(w, b) &&
      !clock.alarm_within(pc::cost::RECORD_EXCHANGE.cycles + a_rows.cycles() + b_rows.cycles()) &&
      !bar_redraw::end_heard(w)) [[likely]] {
    clock.charge_quietly(pc::cost::RECORD_EXCHANGE);
    clock.charge_quietly(pc::cost::BAR_REDRAW, 2);
    clock.charge_quietly(pc::cost::PIXEL_WRITE, a_rows.pixels + b_rows.pixels);
    std::swap(w.records[a], w.records[b]);
    bar_redraw::move_top(w, a, a_rows.lit_from);
    bar_redraw::move_top(w, b, b_rows.lit_from);
    return;
  }
  clock.charge(pc::cost::RECORD_EXCHANGE);
  std::swap(w.records[a], w.records[b]);
  PLOT_BAR(w, a);
  PLOT_BAR(w, b);
}

// Copies the record of `source` onto `target` and redraws the target only. Inlined always: a
// call for each of the insertion sort's hundred thousand moves costs a sixth of its run.
[[gnu::always_inline]] inline void COPY_RECORD(WorkArea& w, std::uint16_t source, std::uint16_t target) {
  w.pc.clock.charge(pc::cost::RECORD_COPY);
  w.records[target] = w.records[source];
  PLOT_BAR(w, target);
}

}  // namespace sorttest
