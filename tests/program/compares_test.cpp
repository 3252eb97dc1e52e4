// The comparisons a sort announces: one for every key comparison the clock charges, in the order
// they are made among the redraws; selection sort's scan as it makes it; the quicksorts'
// partitioning record named as held.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "program/catalogue.h"
#include "program/cost_model.h"
#include "program/driver.h"
#include "program/stats.h"
#include "support/program/comparisons.h"

namespace sorttest::testing {
namespace {

TEST(Compares, EveryProgramAnnouncesEachComparisonItChargesAsItChargesIt) {
  for (const ProgramDescription* program : ALL_PROGRAMS) {
    SCOPED_TRACE(program->name);
    const Watched run = watch(*program);
    // The n-th announced is the n-th charged: none is missed, none made up, none out of turn.
    for (std::size_t i = 0; i < run.seen.size(); ++i) ASSERT_EQ(run.seen[i].charged, i + 1) << "comparison " << i;
    // Between each timed phase's two readings of the clock, as many as --stats counts in it;
    // none outside the phases.
    ASSERT_EQ(run.at_readings.size(), 2 * run.phases.size());
    std::uint64_t counted = 0;
    for (std::size_t p = 0; p < run.phases.size(); ++p) {
      EXPECT_EQ(run.at_readings[2 * p + 1] - run.at_readings[2 * p], run.phases[p].count(pc::Tally::Comparisons))
          << run.phases[p].name;
      counted += run.phases[p].count(pc::Tally::Comparisons);
    }
    EXPECT_EQ(run.seen.size(), counted);
    // Each record told is the one compared: a shown slot's is what its bar shows.
    EXPECT_EQ(run.unlike_their_bars, 0u);
  }
}

TEST(Compares, SelectionSortsScanComparesTheLargestSoFarWithEachSlotDownToTheFirst) {
  const Watched run = watch(SELSORT);
  // Every pass scans slots L down to 1 with the largest so far, starting at L itself: L
  // comparisons for the pass that ends at slot L, from 639 down to 2.
  std::size_t at = 0;
  for (std::uint16_t last = SORT_LAST; last >= 2; --last) {
    SCOPED_TRACE(last);
    std::uint16_t largest = last;
    for (std::uint16_t slot = last; slot >= 1; --slot, ++at) {
      ASSERT_LT(at, run.seen.size());
      ASSERT_EQ(run.seen[at].second, slot);
      // The first operand is the largest found so far: it moves only to the slot just compared.
      ASSERT_TRUE(run.seen[at].first == largest || run.seen[at].first == slot + 1);
      largest = run.seen[at].first;
    }
  }
  EXPECT_EQ(at, run.seen.size());
  EXPECT_EQ(run.seen.size(), 204'479u);
  EXPECT_EQ(run.seen[0].first, SORT_LAST);
  EXPECT_EQ(run.seen[0].second, SORT_LAST);
}

TEST(Compares, TheQuicksortsCompareWithTheHeldPartitioningRecord) {
  for (const ProgramDescription* program : {&QUIKSORT, &SNGSORT}) {
    SCOPED_TRACE(program->name);
    std::uint64_t held = 0;
    for (const Comparisons::Seen& seen : watch(*program).seen) {
      ASSERT_FALSE(seen.first == HELD_RECORD && seen.second == HELD_RECORD);
      if (seen.first == HELD_RECORD || seen.second == HELD_RECORD) ++held;
      for (const std::uint16_t slot : {seen.first, seen.second}) {
        if (slot != HELD_RECORD) {
          ASSERT_LE(slot, SORT_LAST + 1);
        }
      }
    }
    if (program == &QUIKSORT) {
      EXPECT_GT(held, 0u);
    }
  }
}

}  // namespace
}  // namespace sorttest::testing
