#include "support/program/heap_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace sorttest::testing {
namespace {

std::uint64_t tally(const Testbed& b, pc::Tally t) { return b.machine.clock.tally(t); }

Slots prefix(const Slots& plots, std::size_t count) {
  return Slots(plots.begin(), plots.begin() + static_cast<std::ptrdiff_t>(std::min(count, plots.size())));
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const HeapRunFacts& facts) { return out << facts.name; }
std::ostream& operator<<(std::ostream& out, const SmallHeapCase& c) { return out << c.name; }

bool is_heap(const Testbed& testbed, std::uint16_t (*parent)(std::uint16_t), std::uint16_t end) {
  for (std::uint16_t slot = 2; slot <= end; ++slot)
    if (key_number(testbed.w.records[parent(slot)]) < key_number(testbed.w.records[slot])) return false;
  return true;
}

void expect_build_facts(const HeapRunFacts& facts) {
  Testbed b;
  const auto before = b.contents();
  const Record slot_0 = b.w.records[0];
  facts.build(b.w);
  EXPECT_EQ(prefix(b.plots.slots, facts.build_first_plots.size()), facts.build_first_plots);
  EXPECT_EQ(tally(b, pc::Tally::Exchanges), facts.build_exchanges);
  EXPECT_EQ(b.plots.slots.size(), 2 * facts.build_exchanges);  // two redraws per exchange, nothing else
  EXPECT_EQ(tally(b, pc::Tally::Moves), 0u);
  EXPECT_EQ(b.record_text(1), facts.root_after_build);
  EXPECT_EQ(b.w.HEAP_SIZE, SORT_LAST);
  EXPECT_TRUE(is_heap(b, facts.parent));
  EXPECT_EQ(b.contents(), before);
  EXPECT_EQ(b.w.records[0], slot_0);
}

void expect_sort_facts(const HeapRunFacts& facts) {
  Testbed b;
  const auto before = b.contents();
  const Record slot_0 = b.w.records[0];
  facts.build(b.w);
  b.plots.slots.clear();
  const std::uint64_t exchanges_before = tally(b, pc::Tally::Exchanges);
  facts.sort(b.w);
  const std::uint64_t exchanges = tally(b, pc::Tally::Exchanges) - exchanges_before;

  EXPECT_EQ(prefix(b.plots.slots, facts.sort_first_plots.size()), facts.sort_first_plots);
  if (facts.sort_exchanges) {
    EXPECT_EQ(exchanges, *facts.sort_exchanges);
  }
  EXPECT_TRUE(b.ascending());
  EXPECT_EQ(b.contents(), before);
  EXPECT_EQ(b.record_text(1), "AA 0144");
  EXPECT_EQ(b.record_text(638), facts.slot_638_after);
  EXPECT_EQ(b.record_text(639), facts.slot_639_after);
  EXPECT_EQ(b.w.HEAP_OUTER, 1);
  if (facts.sort_by_moves) {
    EXPECT_EQ(b.w.records[0], b.w.records[1]);
    EXPECT_EQ(b.plots.slots.front(), 0);
  } else {
    EXPECT_EQ(b.w.records[0], slot_0);
    EXPECT_EQ(std::count(b.plots.slots.begin(), b.plots.slots.end(), 0), 0);
    // Only exchanges, each plotted upper slot first while sinking; the one exchange per
    // extraction that plots the higher slot first is the root's with the last slot, 639 down to 2.
    ASSERT_EQ(b.plots.slots.size(), 2 * exchanges);
    Slots root_exchanges;
    for (std::size_t at = 0; at < b.plots.slots.size(); at += 2) {
      if (b.plots.slots[at] > b.plots.slots[at + 1]) {
        EXPECT_EQ(b.plots.slots[at + 1], 1) << at;
        root_exchanges.push_back(b.plots.slots[at]);
      }
    }
    Slots ends;
    for (std::uint16_t end = SORT_LAST; end >= 2; --end) ends.push_back(end);
    EXPECT_EQ(root_exchanges, ends);
  }
}

void expect_small_heap_case(const SmallHeapCase& c) {
  Testbed b;
  b.set_keys(c.keys);
  const Record slot_0 = b.w.records[0];
  b.w.HEAP_SIZE = c.heap_size;
  c.routine(b.w);
  EXPECT_EQ(b.plots.slots, c.plots);
  EXPECT_EQ(tally(b, pc::Tally::Comparisons), c.comparisons);
  for (std::size_t k = 0; k < c.records_after.size(); ++k)
    EXPECT_EQ(b.record_text(static_cast<std::uint16_t>(k + 1)), c.records_after[k]) << "slot " << k + 1;
  if (c.plots.empty() || c.plots.front() != 0) {
    EXPECT_EQ(b.w.records[0], slot_0);
  }
}

}  // namespace sorttest::testing

namespace sorttest::testing {

std::ostream& operator<<(std::ostream& out, const ChildChoiceCase& c) { return out << c.name; }

void expect_child_choice(bool (*choose)(WorkArea&, std::uint16_t end), const ChildChoiceCase& c) {
  Testbed b;
  b.set_keys(c.keys);
  b.w.HEAP_NODE = c.node;
  EXPECT_EQ(choose(b.w, c.end), c.has_child);
  if (c.has_child) {
    EXPECT_EQ(b.w.HEAP_CHILD, c.child);
  }
  EXPECT_EQ(b.w.HEAP_NODE, c.node);
  EXPECT_EQ(b.machine.clock.tally(pc::Tally::Comparisons), c.comparisons);
  EXPECT_TRUE(b.plots.slots.empty());
}

void expect_build_on(Routine build, std::string (*key_of)(std::uint16_t), const Slots& plots,
                     std::optional<std::uint64_t> comparisons) {
  Testbed b;
  fill_keys(b, key_of);
  const auto before = b.contents();
  build(b.w);
  EXPECT_EQ(b.plots.slots, plots);
  if (comparisons) {
    EXPECT_EQ(b.machine.clock.tally(pc::Tally::Comparisons), *comparisons);
  }
  EXPECT_EQ(b.contents(), before);
}

}  // namespace sorttest::testing
