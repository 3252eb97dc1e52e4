// The selection sort on the fixed data and on small arrangements.
#include <gtest/gtest.h>

#include "program/sorts/selection_sort.h"
#include "support/program/fixtures.h"

namespace sorttest::testing {
namespace {

TEST(SelectionSort, FixedDataFacts) {
  Testbed testbed;
  const auto before = testbed.contents();
  SELECTION_SORT(testbed.w);
  EXPECT_TRUE(testbed.ascending());
  EXPECT_EQ(testbed.contents(), before);
  const auto& clock = testbed.machine.clock;
  EXPECT_EQ(clock.tally(pc::Tally::Exchanges), 634u);
  EXPECT_EQ(clock.tally(pc::Tally::Comparisons), 639u * 640u / 2u - 1u);  // 2 + 3 + ... + 639
  // Each exchange redraws its two bars and nothing else is drawn, hence 1268 plots.
  EXPECT_EQ(testbed.plots.slots.size(), 634u * 2u);
  // Slots 0 and 640 lie just outside the sorted slots 1 to 639, so a sort that runs one slot too
  // far at either end shows up here.
  EXPECT_EQ(testbed.w.records[0], Record{});
  EXPECT_EQ(testbed.key_at(640), "OS");
}

TEST(SelectionSort, PassesWithoutExchangeAndTheFirstWriteOfSlotOne) {
  Testbed testbed;
  SELECTION_SORT(testbed.w);
  // Each exchange redraws (last, m): the passes that exchanged are the first slots of the pairs.
  std::vector<std::uint16_t> passes;
  std::size_t first_write_of_slot_1 = 0;
  for (std::size_t i = 0; i < testbed.plots.slots.size(); i += 2) {
    passes.push_back(testbed.plots.slots[i]);
    // Plots come in pairs, so i / 2 + 1 numbers the exchanges from one and leaves 0 free to mean
    // "not found yet". At i = 628 it gives 315: pass 324 is the 316th from 639 down, and one pass
    // before it, 383, was silent.
    if (first_write_of_slot_1 == 0 && testbed.plots.slots[i + 1] == 1) first_write_of_slot_1 = i / 2 + 1;
  }
  std::vector<std::uint16_t> silent;
  // Here i moves on only at a match, so the recorded passes must be in falling order; one out of
  // place would make the passes after it count as silent.
  for (std::uint16_t last = 639, i = 0; last >= 2; --last) {
    if (i < passes.size() && passes[i] == last) ++i;
    else silent.push_back(last);
  }
  EXPECT_EQ(silent, (std::vector<std::uint16_t>{383, 288, 114, 89}));
  EXPECT_EQ(first_write_of_slot_1, 315u);
  EXPECT_EQ(passes[first_write_of_slot_1 - 1], 324);
}

// Keys from key values, two base-25 digits.
Record record_of_value(unsigned value, unsigned serial) {
  // Value 300 gives "MA" and 624 gives "YY". Values from 0 to 624 keep both letters within A to Y,
  // and the keys then sort as the values do.
  const char key[2] = {static_cast<char>('A' + value / 25), static_cast<char>('A' + value % 25)};
  return make_record(std::string_view(key, 2), serial);
}

TEST(SelectionSort, SmallArrangements) {
  struct Case {
    const char* name;
    unsigned (*value)(unsigned slot);
    std::vector<std::uint16_t> first_plots;
    bool no_exchange;
  };
  // In the decreasing case only slot 1 holds 624, so the first exchange has to be slot 639 with
  // slot 1.
  const Case cases[] = {
      {"already sorted", [](unsigned s) { return (s - 1) * 624 / 638; }, {}, true},
      {"all equal", [](unsigned) { return 300u; }, {}, true},
      {"decreasing", [](unsigned s) { return s == 1 ? 624u : 623 - (s - 2) * 623 / 637; }, {639, 1}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Testbed testbed;
    for (unsigned s = 1; s <= SORT_LAST; ++s) testbed.w.records[s] = record_of_value(c.value(s), s);
    SELECTION_SORT(testbed.w);
    EXPECT_TRUE(testbed.ascending());
    if (c.no_exchange) {
      EXPECT_EQ(testbed.machine.clock.tally(pc::Tally::Exchanges), 0u);
    }
    EXPECT_EQ(testbed.machine.clock.tally(pc::Tally::Comparisons), 639u * 640u / 2u - 1u);
    ASSERT_GE(testbed.plots.slots.size(), c.first_plots.size());
    const std::vector<std::uint16_t> first(testbed.plots.slots.begin(),
                                           testbed.plots.slots.begin() + static_cast<long>(c.first_plots.size()));
    EXPECT_EQ(first, c.first_plots);
  }
}

TEST(SelectionSort, OfEqualLargestKeysTheHighestSlotGoesLast) {
  Testbed testbed;
  // The equal "YY" keys above slot 20 are already in place, so the passes down to 21 leave the low
  // slots alone. The serial, equal to the slot, later tells the two "XX" records apart.
  for (std::uint16_t s = 1; s <= 639; ++s) testbed.w.records[s] = make_record(s <= 20 ? "BB" : "YY", s);
  testbed.set_keys({"XX"}, 5);
  testbed.set_keys({"XX"}, 9);
  testbed.set_keys({"CC"}, 20);
  SELECTION_SORT(testbed.w);
  // Pass 20 exchanges slot 9's XX into slot 20; slot 5's XX ends in slot 19.
  EXPECT_EQ(testbed.record_text(20), "XX 0009");
  EXPECT_EQ(testbed.record_text(19), "XX 0005");
}

}  // namespace
}  // namespace sorttest::testing
