// The Singleton sort: compare-exchange, the worked stages, the short and four-record subfiles and
// the run on the generated records with its stage and compare-exchange counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program/cost_model.h"
#include "program/sorts/quicksort.h"
#include "program/sorts/singleton_sort.h"
#include "support/program/fixtures.h"

namespace sorttest::testing {
namespace {

// The COMPARE_EXCHANGE calls so far, as long as no partition scan has run: they are then the only
// key comparisons.
std::uint64_t compare_exchanges(const Testbed& b) { return b.machine.clock.tally(pc::Tally::Comparisons); }

struct CompareExchangeCase {
  const char* x_key;
  const char* y_key;
  bool exchanged;
};

const CompareExchangeCase COMPARE_EXCHANGES[] = {
    {"BA", "AB", true}, {"AY", "BA", false}, {"MC", "MC", false},  // equal keys stay where they are
};

// The first slot passed is the higher one, 20, so the cases show that the order of the arguments
// decides, not that of the slots: the lower key ends in the first argument's slot. The serials
// show that whole records move, not just keys.
TEST(CompareExchange, ExchangesOnlyWhenTheFirstKeyIsAbove) {
  for (const CompareExchangeCase& c : COMPARE_EXCHANGES) {
    SCOPED_TRACE(std::string(c.x_key) + " " + c.y_key);
    Testbed b;
    b.w.records[20] = make_record(c.x_key, 20);
    b.w.records[7] = make_record(c.y_key, 7);
    EXPECT_EQ(COMPARE_EXCHANGE(b.w, 20, 7), c.exchanged);
    EXPECT_EQ(b.record_text(20), c.exchanged ? std::string(c.y_key) + " 0007" : std::string(c.x_key) + " 0020");
    const std::vector<Exchange> redrawn = c.exchanged ? std::vector<Exchange>{{20, 7}} : std::vector<Exchange>{};
    EXPECT_EQ(exchanges_of(b.plots), redrawn);
    EXPECT_EQ(b.plots.slots.size(), 2 * redrawn.size());
  }
}

// The stages of the nine-slot example, from its first partition to the pop below it.
const StageCase EXAMPLE_STAGES[] = {
    {101, 109, {{105, 102}, {101, 102}, {102, 109}, {105, 103}, {103, 102}}, "AD BX HH MC QA YB KE MC MC", 101, 102, 2},
    {101, 102, {}, "AD BX HH MC QA YB KE MC MC", 104, 109, 1},
    {104, 109, {{106, 105}, {105, 109}, {108, 106}, {107, 105}}, "AD BX HH MC KE MC MC QA YB", 108, 109, 2},
    {108, 109, {}, "AD BX HH MC KE MC MC QA YB", 104, 106, 1},
    {104, 106, {{104, 105}}, "AD BX HH KE MC MC MC QA YB", WAITING.first, WAITING.last, 0},
};

TEST(SingletonExample, EachStageMakesExactlyItsExchangesAndChoosesItsNextSubfile) {
  Testbed b;
  b.set_keys({"MC", "BX", "QA", "MC", "AD", "YB", "KE", "MC", "HH"}, 101);
  expect_stages(b, EXAMPLE_STAGES, singleton_stage, 101, 109);
}

// Slot 105, the middle, is first exchanged with 102, which brings "AD" beside "MC" in 101.
// Ordering 101 with 102 and then 102 with 109 leaves the median "HH" in slot 102. The partition
// exchanges "QA" in 103 with "BX" in 105, then puts "HH" in its final slot, 103, by exchanging it
// with 102.
TEST(SingletonExample, MedianOfThreeThenPartitionAroundIt) {
  Testbed b;
  b.set_keys({"MC", "BX", "QA", "MC", "AD", "YB", "KE", "MC", "HH"}, 101);
  b.set_subfile(101, 109);
  median_of_three(b.w);
  EXPECT_EQ(b.keys(101, 109), "AD HH QA MC BX YB KE MC MC");
  EXPECT_EQ(compare_exchanges(b), 3U);  // the third because the second exchanged
  const std::uint16_t j = partition_around_median(b.w);
  EXPECT_EQ(j, 103);
  EXPECT_EQ(b.keys(101, 109), "AD BX HH MC QA YB KE MC MC");
  EXPECT_EQ(b.w.PivotRecord(), b.w.records[103]);  // the median, copied whole
}

// Only the move of the middle record and the exchange of "YB" with the last "MC" happen. The third
// call then compares "MC" with "MC" and leaves both where they are.
TEST(SingletonExample, MedianOfThreeLeavesEqualKeysInPlace) {
  Testbed b;
  b.set_keys({"MC", "QA", "YB", "KE", "MC", "MC"}, 104);
  b.set_subfile(104, 109);
  median_of_three(b.w);
  EXPECT_EQ(b.keys(104, 109), "MC MC QA KE MC YB");
  EXPECT_EQ(exchanges_of(b.plots), (std::vector<Exchange>{{106, 105}, {105, 109}}));
  EXPECT_EQ(compare_exchanges(b), 3U);
}

struct ShortCase {
  const char* name;
  std::vector<std::string_view> keys;  // from slot 101
  std::vector<Exchange> exchanges;
  // One call for two records and three for three, whatever their order: the calls are not cut
  // short when the keys are already sorted.
  std::uint64_t calls;  // COMPARE_EXCHANGE calls
  const char* keys_after;
};

const ShortCase SHORT_SUBFILES[] = {
    {"TwoInOrder", {"AD", "BX"}, {}, 1, "AD BX"},
    {"TwoReversed", {"BX", "AD"}, {{101, 102}}, 1, "AD BX"},
    {"TwoEqual", {"MC", "MC"}, {}, 1, "MC MC"},
    {"ThreeInOrderStillThreeCalls", {"AD", "BX", "CC"}, {}, 3, "AD BX CC"},
    {"ThreeReversed", {"CC", "BX", "AD"}, {{101, 102}, {102, 103}, {101, 102}}, 3, "AD BX CC"},
    {"ThreeLowestLast", {"BX", "CC", "AD"}, {{102, 103}, {101, 102}}, 3, "AD BX CC"},
};

std::ostream& operator<<(std::ostream& out, const ShortCase& c) { return out << c.name; }

class SingletonShortSubfiles : public ::testing::TestWithParam<ShortCase> {};

TEST_P(SingletonShortSubfiles, SortedByCompareExchanges) {
  const ShortCase& c = GetParam();
  Testbed b;
  const auto last = static_cast<std::uint16_t>(101 + c.keys.size() - 1);
  b.set_keys(c.keys, 101);
  b.set_subfile(101, last);
  sort_short_subfile(b.w);
  EXPECT_EQ(exchanges_of(b.plots), c.exchanges);
  EXPECT_EQ(compare_exchanges(b), c.calls);
  EXPECT_EQ(b.keys(101, last), c.keys_after);
}

INSTANTIATE_TEST_SUITE_P(Stage, SingletonShortSubfiles, ::testing::ValuesIn(SHORT_SUBFILES),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// With slots 101 to 104 the middle is 102, the very slot it is to be moved to. The exchange is
// still made and redraws slot 102 twice, so code that counts one such exchange per partition holds
// for four records too.
TEST(SingletonStage, FourRecordsExchangeTheSecondSlotWithItself) {
  Testbed b;
  b.set_keys({"BB", "AA", "CC", "DD"}, 101);
  b.set_subfile(101, 104);
  median_of_three(b.w);
  EXPECT_EQ(exchanges_of(b.plots), (std::vector<Exchange>{{102, 102}, {101, 102}}));
  EXPECT_EQ(b.keys(101, 104), "AA BB CC DD");
}

// What a whole run shows when it is taken stage by stage.
struct StageCounts {
  int partitions = 0;
  int two_record = 0;
  int three_record = 0;
  std::uint64_t compare_exchange_calls = 0;
  std::uint64_t compare_exchange_exchanges = 0;
  std::int16_t deepest = 0;
  bool both_sides_hold_a_record = true;
};

// Runs the sort through its own stage routines, so that the tallies can be read between them. Each
// stage sorts a subfile of two or three records and pops the next, or partitions a longer one and
// chooses between its sides; the routine that ends the stage says whether another follows.
StageCounts sort_stage_by_stage(Testbed& b) {
  WorkArea& w = b.w;
  const pc::Clock& clock = b.machine.clock;
  StageCounts counts;
  start_quicksort(w);
  for (bool more = true; more;) {
    counts.deepest = std::max(counts.deepest, w.stack.count);
    // The clock's tallies run on through the whole sort, so a stage's share is the difference from
    // these readings.
    const std::uint64_t calls = clock.tally(pc::Tally::Comparisons);
    const std::uint64_t exchanges = clock.tally(pc::Tally::Exchanges);
    // One less than the number of records: 1 for two records, 2 for three, and 3 or more for a
    // subfile to partition.
    const int d = w.subfile_last - w.subfile_first;
    if (d <= 2) {
      ++(d == 1 ? counts.two_record : counts.three_record);
      sort_short_subfile(w);
      counts.compare_exchange_calls += clock.tally(pc::Tally::Comparisons) - calls;
      counts.compare_exchange_exchanges += clock.tally(pc::Tally::Exchanges) - exchanges;
      more = pop_subfile(w);
    } else {
      ++counts.partitions;
      median_of_three(w);
      // Taken before the scans, whose comparisons with the PivotRecord are not compare-exchanges;
      // less the exchange that brings the middle record next to the first.
      counts.compare_exchange_calls += clock.tally(pc::Tally::Comparisons) - calls;
      counts.compare_exchange_exchanges += clock.tally(pc::Tally::Exchanges) - exchanges - 1;
      const std::uint16_t j = partition_around_median(w);
      // The median must land strictly inside the subfile, so that neither side is empty; one
      // failure keeps the flag false for the rest of the run.
      counts.both_sides_hold_a_record &= j > w.subfile_first && j < w.subfile_last;
      more = choose_next_subfile(w, j);
    }
  }
  return counts;
}

TEST(SingletonRun, StageAndCompareExchangeCountsOnTheGeneratedRecords) {
  Testbed b;
  const StageCounts counts = sort_stage_by_stage(b);
  // The counts add up to the 639 records: 214 medians, 96 * 2 + 57 * 3 = 363 records in short
  // subfiles, and 62 sides of a single record, which get no stage.
  EXPECT_EQ(counts.partitions, 214);
  EXPECT_EQ(counts.two_record, 96);
  EXPECT_EQ(counts.three_record, 57);
  // Short subfiles account for 96 + 57 * 3 = 267 calls. The other 548 come from the 214 medians at
  // two calls each, plus a third call in 120 of them.
  EXPECT_EQ(counts.compare_exchange_calls, 815U);
  EXPECT_EQ(counts.compare_exchange_exchanges, 365U);
  EXPECT_LE(counts.deepest, 5);
  EXPECT_TRUE(counts.both_sides_hold_a_record);

  // The records in b are sorted by now, so the whole routine needs a fresh Testbed to start from
  // the same data.
  Testbed whole;
  SINGLETON_SORT(whole.w);
  EXPECT_EQ(b.plots.slots, whole.plots.slots);  // the stages are the routine
}

}  // namespace
}  // namespace sorttest::testing
