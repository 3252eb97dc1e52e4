#include "program/sorts/insertion_sorts.h"

#include "program/sorts/element_operations.h"

namespace sorttest {
namespace {

// The working words are unsigned, but the loops test them as signed numbers: that is what ends
// a Shell chain when j steps below slot 1 and wraps.
bool signed_at_most(std::uint16_t a, std::uint16_t b) {
  return static_cast<std::int16_t>(a) <= static_cast<std::int16_t>(b);
}

}  // namespace

void insert_into_chain(WorkArea& w, std::uint16_t gap) {
  COPY_RECORD(w, w.outer, 0);
  w.inner = static_cast<std::uint16_t>(w.outer - gap);
  // Only strictly larger keys move up, so equal keys keep their order along the chain.
  while (KEY_LESS(w, 0, w.inner)) {
    COPY_RECORD(w, w.inner, static_cast<std::uint16_t>(w.inner + gap));
    w.inner = static_cast<std::uint16_t>(w.inner - gap);
    // With gap 1 this is the test of j against 0; a wider gap can step j below 0.
    if (signed_at_most(w.inner, 0)) break;
  }
  // Written back even when nothing moved, so every insertion redraws at least twice.
  COPY_RECORD(w, 0, static_cast<std::uint16_t>(w.inner + gap));
}

void INSERTION_SORT(WorkArea& w) {
  w.outer_bound = SORT_LAST;
  for (w.outer = 2; signed_at_most(w.outer, w.outer_bound); ++w.outer) insert_into_chain(w, 1);
}

void SHELL_SORT(WorkArea& w) {
  // The first gap is the largest entry below the record count, searched downwards from the
  // index that h holds before the first pass; index 9 is never examined.
  w.gap_index = w.gap;
  while (!(SORT_LAST > w.GAP_TABLE[w.gap_index])) --w.gap_index;
  if (w.gap_index < 1) w.gap_index = 1;

  // Index 0 repeats gap 1 only to end the search; the passes stop before it.
  do {
    w.gap = w.GAP_TABLE[w.gap_index];
    for (w.outer = static_cast<std::uint16_t>(w.gap + 1); signed_at_most(w.outer, SORT_LAST); ++w.outer)
      insert_into_chain(w, w.gap);
    --w.gap_index;
  } while (w.gap_index > 0);
}

}  // namespace sorttest
