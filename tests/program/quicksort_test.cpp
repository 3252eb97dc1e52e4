// QuickSort: its worked partitions, the edges of a stage, the choice of the next subfile and the
// run on the generated records; with the Singleton sort, what both quicksorts leave behind.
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

// The stages of the nine-slot example, from its first partition to the pop below it; YC in slot
// 110 stops the upward scans.
const StageCase EXAMPLE_STAGES[] = {
    {101, 109, {{109, 103}, {108, 104}, {107, 106}, {106, 101}}, "KE BX HH MC AD MC YB MC QA YC", 107, 109, 2},
    {107, 109, {{109, 107}}, "KE BX HH MC AD MC QA MC YB YC", 107, 108, 2},
    {107, 108, {{108, 107}}, "KE BX HH MC AD MC MC QA YB YC", 101, 105, 1},
    {101, 105, {{105, 104}, {104, 101}}, "AD BX HH KE MC MC MC QA YB YC", 101, 103, 1},
    {101, 103, {{101, 101}}, "AD BX HH KE MC MC MC QA YB YC", 102, 103, 1},
    {102, 103, {{102, 102}}, "AD BX HH KE MC MC MC QA YB YC", WAITING.first, WAITING.last, 0},
};

// Each row runs one stage and gives its exchanges, the keys of 101 to 110, the next subfile and
// the stack count. In the first, MC is the pivot: QA in 103 trades with HH in 109, 104 with 108
// and 106 with 107, then the scans have crossed and the pivot goes from 101 to 106. The left side,
// 101 to 105, is larger and waits, so 107 to 109 is next. The count of 2 includes WAITING, which
// the last row pops.
TEST(QuickSortExample, EachStageMakesExactlyItsExchangesAndChoosesItsNextSubfile) {
  Testbed b;
  b.set_keys({"MC", "BX", "QA", "MC", "AD", "YB", "KE", "MC", "HH", "YC"}, 101);
  expect_stages(b, EXAMPLE_STAGES, quicksort_stage, 101, 110);
}

TEST(QuickSortExample, FirstStagePlacesThePivotAndPushesTheLargerLeftSide) {
  Testbed b;
  b.set_keys({"MC", "BX", "QA", "MC", "AD", "YB", "KE", "MC", "HH", "YC"}, 101);
  // Copied first, since the stage moves this record to slot 106.
  const Record pivot = b.w.records[101];
  b.set_subfile(101, 109);
  quicksort_stage(b.w);
  EXPECT_EQ(b.w.records[106], pivot);
  EXPECT_EQ(b.w.PivotRecord(), pivot);  // copied whole, never written back
  // Nothing was waiting beforehand, so the push lands in entry 0: five records in 101 to 105
  // against three in 107 to 109.
  EXPECT_EQ(b.w.stack.entry[0].first, 101);
  EXPECT_EQ(b.w.stack.entry[0].last, 105);
}

// One partition at a boundary. Its exchanges are listed in the order made, the pivot's placement
// last.
struct EdgeCase {
  const char* name;
  std::uint16_t first, last;
  std::vector<std::string_view> keys;  // from slot `first`, one beyond `last` where it is not 639
  std::vector<Exchange> exchanges;
  const char* keys_after;  // of first..last
};

// Scans stop on keys equal to the pivot. In EqualKeysStopBothScans the upward scan stops at 102
// and the downward one at 104, which trade; the scans then cross and the pivot moves to 103. When
// the first key is lowest, the downward scan runs back to the pivot's own slot, which gives the
// exchange of 101 with itself. When it is highest in 636 to 639, only the key in slot 640 stops
// the upward scan.
const EdgeCase STAGE_EDGES[] = {
    {"FirstKeyLowestExchangesSlotWithItself", 101, 103, {"AD", "MC", "KE", "YC"}, {{101, 101}}, "AD MC KE"},
    {"TwoRecordsAscending", 101, 102, {"BX", "MC", "YC"}, {{101, 101}}, "BX MC"},
    {"TwoRecordsDescending", 101, 102, {"MC", "BX", "YC"}, {{102, 101}}, "BX MC"},
    {"TwoEqualKeysTradePlaces", 101, 102, {"MC", "MC", "YC"}, {{102, 101}}, "MC MC"},
    {"EqualKeysStopBothScans", 101, 104, {"MC", "MC", "AB", "MC", "YC"}, {{104, 102}, {103, 101}}, "AB MC MC MC"},
    {"HighestFirstAtRangeEndStopsOnHighSentinel", 636, 639, {"YY", "AB", "CD", "BA"}, {{639, 636}}, "BA AB CD YY"},
};

std::ostream& operator<<(std::ostream& out, const EdgeCase& c) { return out << c.name; }

class QuickSortStageEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(QuickSortStageEdges, MakesExactlyTheseExchanges) {
  const EdgeCase& c = GetParam();
  Testbed b;
  // Comes first because the case ending at 639 sets no key beyond it and relies on the sentinel in
  // slot 640.
  start_quicksort(b.w);
  b.set_keys(c.keys, c.first);
  b.set_subfile(c.first, c.last);
  quicksort_stage(b.w);
  EXPECT_EQ(exchanges_of(b.plots), c.exchanges);
  EXPECT_EQ(b.keys(c.first, c.last), c.keys_after);
}

INSTANTIATE_TEST_SUITE_P(Stage, QuickSortStageEdges, ::testing::ValuesIn(STAGE_EDGES),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(QuickSortStage, TwoEqualKeysExchangeTheirRecordsWhole) {
  Testbed b;
  b.set_keys({"MC", "MC", "YC"}, 101);
  b.set_subfile(101, 102);
  quicksort_stage(b.w);
  // The serials change places with the keys: the pivot, record 0101, ends in slot 102 even though
  // both keys are equal.
  EXPECT_EQ(b.record_text(101), "MC 0102");
  EXPECT_EQ(b.record_text(102), "MC 0101");
}

struct ChoiceCase {
  const char* name;
  std::uint16_t first, last, pivot_slot;
  std::int16_t waiting;  // stack count afterwards, from one waiting entry: 2 after a push, 0 after a pop
  // Compared only for a count of 2, so rows without a push leave it empty.
  SubfileEntry pushed;
  std::uint16_t next_first, next_last;
};

// A side with fewer than two records is already sorted and is neither pushed nor taken. From 10 to
// 16 around 13 both sides have three records, and on such a tie the right one waits. From 10 to 15
// around 11 the left is the single slot 10, so 12 to 15 is taken with nothing pushed. If neither
// side needs sorting, the waiting entry is popped.
const ChoiceCase CHOICES[] = {
    {"EqualSidesRightWaits", 10, 16, 13, 2, {14, 16}, 10, 12},
    {"LargerRightWaits", 10, 20, 13, 2, {14, 20}, 10, 12},
    {"LargerLeftWaits", 101, 109, 106, 2, {101, 105}, 107, 109},
    {"EmptyLeftTakesRight", 101, 103, 101, 1, {}, 102, 103},
    {"SingleLeftTakesRight", 10, 15, 11, 1, {}, 12, 15},
    {"EmptyRightTakesLeft", 107, 109, 109, 1, {}, 107, 108},
    {"SingleRightTakesLeft", 101, 105, 104, 1, {}, 101, 103},
    {"TwoSinglesPop", 10, 12, 11, 0, {}, WAITING.first, WAITING.last},
    {"EmptyAndSinglePop", 102, 103, 102, 0, {}, WAITING.first, WAITING.last},
};

std::ostream& operator<<(std::ostream& out, const ChoiceCase& c) { return out << c.name; }

class QuickSortChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(QuickSortChoice, PushesTheLargerSideAndTakesTheOther) {
  const ChoiceCase& c = GetParam();
  Testbed b;
  start_quicksort(b.w);
  // One known entry lies on the stack beforehand, so a pop shows in the next subfile and a push
  // must land above it, in entry 1.
  b.w.stack.entry[0] = WAITING;
  b.w.stack.count = 1;
  b.set_subfile(c.first, c.last);
  EXPECT_TRUE(choose_next_subfile(b.w, c.pivot_slot));
  EXPECT_EQ(b.w.subfile_first, c.next_first);
  EXPECT_EQ(b.w.subfile_last, c.next_last);
  EXPECT_EQ(b.w.stack.count, c.waiting);
  if (c.waiting == 2) {
    EXPECT_EQ(b.w.stack.entry[1].first, c.pushed.first);
    EXPECT_EQ(b.w.stack.entry[1].last, c.pushed.last);
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, QuickSortChoice, ::testing::ValuesIn(CHOICES),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Around 11 the sides are the single slots 10 and 12, and with an empty stack there is nothing to
// pop. The false returned here is what ends a loop over the stages.
TEST(QuickSortChoice, NothingLeftWhenBothSidesAreSortedAndNoneWaits) {
  Testbed b;
  start_quicksort(b.w);
  b.set_subfile(10, 12);
  EXPECT_FALSE(choose_next_subfile(b.w, 11));
  EXPECT_EQ(b.w.stack.count, 0);
}

struct QuicksortCase {
  const char* name;
  void (*sort)(WorkArea&);
  std::size_t exchanges;  // SWAP_RECORDS and exchanging COMPARE_EXCHANGEs on the generated records
};

const QuicksortCase QUICKSORTS[] = {
    {"QuickSort", QuickSort, 1456},
    {"SingletonSort", SINGLETON_SORT, 1738},
};

std::ostream& operator<<(std::ostream& out, const QuicksortCase& c) { return out << c.name; }

class Quicksorts : public ::testing::TestWithParam<QuicksortCase> {};

TEST_P(Quicksorts, SortTheGeneratedRecordsBetweenTheirSentinels) {
  Testbed b;
  const auto records = b.contents();
  // Starts at 641: slot 640 is left out because the sort replaces it with the high sentinel.
  const auto beyond = b.contents(SORT_LAST + 2, FILL_COUNT);
  GetParam().sort(b.w);
  EXPECT_TRUE(b.ascending());
  EXPECT_EQ(b.contents(), records);
  EXPECT_EQ(b.contents(SORT_LAST + 2, FILL_COUNT), beyond);
  EXPECT_EQ(b.w.records[0], LOW_SENTINEL);
  EXPECT_EQ(b.w.records[SORT_LAST + 1], HIGH_SENTINEL);
  EXPECT_EQ(b.record_text(0), "AA ----");
  EXPECT_EQ(b.record_text(SORT_LAST + 1), "ZZ ++++");
  // Every subfile pushed has been popped again by the end of the sort.
  EXPECT_EQ(b.w.stack.count, 0);
}

TEST_P(Quicksorts, RedrawOnlyTheSlotsOfTheirExchanges) {
  Testbed b;
  GetParam().sort(b.w);
  // Two redraws per exchange and none else: the sentinel and pivot stores draw nothing.
  EXPECT_EQ(b.plots.slots.size(), 2 * b.machine.clock.tally(pc::Tally::Exchanges));
  // Pairs up the plotted slots, two to an exchange, so a self-exchange counts as well.
  EXPECT_EQ(exchanges_of(b.plots).size(), GetParam().exchanges);
  EXPECT_TRUE(std::all_of(b.plots.slots.begin(), b.plots.slots.end(),
                          [](std::uint16_t slot) { return slot >= 1 && slot <= SORT_LAST; }));
}

INSTANTIATE_TEST_SUITE_P(Run, Quicksorts, ::testing::ValuesIn(QUICKSORTS),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(QuickSortRun, StackNeverHoldsMoreThanFiveEntries) {
  Testbed stepped;
  start_quicksort(stepped.w);
  std::int16_t deepest = 0;
  // Sampled before each stage, so the depth left by one stage is seen ahead of the next.
  do deepest = std::max(deepest, stepped.w.stack.count);
  while (quicksort_stage(stepped.w));
  // As the larger side waits, the side taken has at most half the records: 639, 319, 159, 79, 39,
  // 19, 9, 4. A push needs two sides of at least two records, so no data could need more than
  // seven entries; five is the limit for the generated records.
  EXPECT_LE(deepest, 5);

  Testbed whole;
  QuickSort(whole.w);
  // Equal plot logs show that start_quicksort followed by stages until false makes the same
  // exchanges in the same order as QuickSort.
  EXPECT_EQ(stepped.plots.slots, whole.plots.slots);  // the stages are the routine
}

}  // namespace
}  // namespace sorttest::testing
