// The distribution sort: the seven-slot example pass by pass, the bucket tables and the run on the
// generated records with its exchange and confirmation counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "program/sorts/distribution_sort.h"
#include "support/program/fixtures.h"

namespace sorttest::testing {
namespace {

constexpr std::uint8_t FIRST_LETTER = 0;
constexpr std::uint8_t SECOND_LETTER = 1;
constexpr std::size_t LETTERS = 25;  // "A" to "Y"

struct Bucket {
  std::size_t k;
  std::uint16_t count, start;
};

void expect_table(const BucketTable& table, const std::vector<Bucket>& buckets) {
  for (const Bucket& bucket : buckets) {
    SCOPED_TRACE("bucket " + std::to_string(bucket.k));
    EXPECT_EQ(table.count[bucket.k], bucket.count);
    EXPECT_EQ(table.start[bucket.k], bucket.start);
  }
  EXPECT_EQ(table.placed, table.count);  // every record confirmed
}

TEST(DistributionExample, FirstPassFollowsItsCyclesOfExchanges) {
  Testbed b;
  b.set_keys({"CB", "AD", "CA", "BX", "AC", "CB", "BA"});
  distribution_step(b.w, 1, 7, FIRST_LETTER, b.w.first_letter_table);
  // Slot 3 receives records until one belongs there; bucket C, filled by those exchanges, is
  // passed over.
  EXPECT_EQ(exchanges_of(b.plots), (std::vector<Exchange>{{1, 5}, {3, 6}, {3, 7}}));
  EXPECT_EQ(b.keys(1, 7), "AC AD BA BX CB CA CB");
  expect_table(b.w.first_letter_table, {{0, 2, 0}, {1, 2, 2}, {2, 3, 4}, {3, 0, 7}, {31, 0, 7}});
}

TEST(DistributionExample, SecondPassSortsEachFirstLetterBucket) {
  Testbed b;
  b.set_keys({"CB", "AD", "CA", "BX", "AC", "CB", "BA"});
  distribution_step(b.w, 1, 7, FIRST_LETTER, b.w.first_letter_table);
  b.plots.slots.clear();
  second_letter_pass(b.w);
  EXPECT_EQ(exchanges_of(b.plots), (std::vector<Exchange>{{5, 6}}));
  EXPECT_EQ(b.keys(1, 7), "AC AD BA BX CA CB CB");
  expect_table(b.w.second_letter_table, {{0, 1, 0}, {1, 2, 1}, {2, 0, 3}});  // bucket C's, the last
  EXPECT_EQ(b.w.bucket_first_slot, 5);
}

TEST(DistributionStep, BucketOfOneRecordIsLeftOutOfTheSecondPass) {
  Testbed b;
  b.set_keys({"CB", "AB", "AA"});
  distribution_step(b.w, 1, 3, FIRST_LETTER, b.w.first_letter_table);
  EXPECT_EQ(exchanges_of(b.plots), (std::vector<Exchange>{{1, 3}}));
  second_letter_pass(b.w);
  EXPECT_EQ(b.keys(1, 3), "AA AB CB");
  expect_table(b.w.second_letter_table, {{0, 1, 0}, {1, 1, 1}});  // still bucket A's
}

TEST(DistributionStep, RecordsAlreadyInTheirBucketsAreConfirmedWithoutExchange) {
  Testbed b;
  b.set_keys({"AB", "AA", "BB", "BA"});
  distribution_step(b.w, 1, 4, FIRST_LETTER, b.w.first_letter_table);
  EXPECT_TRUE(b.plots.slots.empty());
  distribution_step(b.w, 1, 2, SECOND_LETTER, b.w.second_letter_table);
  EXPECT_EQ(exchanges_of(b.plots), (std::vector<Exchange>{{1, 2}}));
}

// What a pass's exchanges show: each one confirms the record it moves into the next free slot of
// that record's bucket, so no slot receives a confirmed record twice.
struct PassSummary {
  std::size_t exchanges = 0;
  bool operands_differ = true;
  bool targets_distinct = true;
  std::size_t never_targeted = 0;  // slots whose record was confirmed where it was examined
};

PassSummary summarise(const std::vector<Exchange>& exchanges, std::uint16_t first, std::uint16_t last) {
  PassSummary summary;
  summary.exchanges = exchanges.size();
  std::set<std::uint16_t> targets;
  for (const auto& [s, t] : exchanges) {
    summary.operands_differ &= s != t;
    summary.targets_distinct &= targets.insert(t).second;
  }
  for (std::uint16_t slot = first; slot <= last; ++slot)
    if (!targets.contains(slot)) ++summary.never_targeted;
  return summary;
}

TEST(DistributionRun, FirstPassOnTheGeneratedRecords) {
  Testbed b;
  distribution_step(b.w, 1, SORT_LAST, FIRST_LETTER, b.w.first_letter_table);
  const PassSummary first = summarise(exchanges_of(b.plots), 1, SORT_LAST);
  EXPECT_EQ(first.exchanges, 601U);
  EXPECT_EQ(first.never_targeted, 38U);
  EXPECT_TRUE(first.operands_differ);
  EXPECT_TRUE(first.targets_distinct);

  const BucketTable& table = b.w.first_letter_table;
  std::uint16_t below = 0;
  for (std::size_t k = 0; k < BUCKET_COUNT; ++k) {
    SCOPED_TRACE("bucket " + std::to_string(k));
    if (k < LETTERS) {
      EXPECT_GE(table.count[k], 13);
      EXPECT_LE(table.count[k], 33);
    } else {
      EXPECT_EQ(table.count[k], 0);
    }
    EXPECT_EQ(table.start[k], below);
    below = static_cast<std::uint16_t>(below + table.count[k]);
  }
  EXPECT_EQ(below, SORT_LAST);
  EXPECT_EQ(table.placed, table.count);
  for (std::uint16_t s = 2; s <= SORT_LAST; ++s) ASSERT_LE(b.w.records[s - 1].key[0], b.w.records[s].key[0]) << s;
}

TEST(DistributionRun, SecondPassOnTheGeneratedRecords) {
  Testbed first_only;
  distribution_step(first_only.w, 1, SORT_LAST, FIRST_LETTER, first_only.w.first_letter_table);
  Testbed b;
  DISTRIBUTION_SORT(b.w);
  const std::vector<Exchange> all = exchanges_of(b.plots);
  ASSERT_EQ(b.plots.slots.size(), 2 * all.size());
  ASSERT_GE(all.size(), 601U);
  EXPECT_TRUE(std::equal(first_only.plots.slots.begin(), first_only.plots.slots.end(), b.plots.slots.begin()));
  const PassSummary second = summarise({all.begin() + 601, all.end()}, 1, SORT_LAST);
  EXPECT_EQ(second.exchanges, 527U);
  EXPECT_TRUE(second.operands_differ);
  EXPECT_TRUE(second.targets_distinct);
}

TEST(DistributionRun, SortsTheGeneratedRecordsAndTouchesNothingElse) {
  Testbed b;
  const auto records = b.contents();
  const Record slot_640 = b.w.records[SORT_LAST + 1];
  const auto beyond = b.contents(SORT_LAST + 2, FILL_COUNT);
  DISTRIBUTION_SORT(b.w);
  EXPECT_TRUE(b.ascending());
  EXPECT_EQ(b.contents(), records);
  EXPECT_EQ(b.w.records[0], Record{});
  EXPECT_EQ(b.w.records[SORT_LAST + 1], slot_640);
  EXPECT_EQ(b.record_text(SORT_LAST + 1).substr(3), "0640");
  EXPECT_EQ(b.contents(SORT_LAST + 2, FILL_COUNT), beyond);
  EXPECT_TRUE(std::all_of(b.plots.slots.begin(), b.plots.slots.end(),
                          [](std::uint16_t slot) { return slot >= 1 && slot <= SORT_LAST; }));
}

}  // namespace
}  // namespace sorttest::testing
