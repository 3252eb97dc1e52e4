// The binary heap builds and sorts: the generated records' facts, and small heaps for the edge
// cases of each step.
#include <gtest/gtest.h>

#include "program/sorts/binary_heaps.h"
#include "support/program/heap_runs.h"

namespace sorttest::testing {
namespace {

std::uint16_t parent(std::uint16_t slot) { return static_cast<std::uint16_t>(slot / 2); }

const HeapRunFacts RUNS[] = {
    {"HEAP_INIT_then_HEAP_SORT",
     HEAP_INIT,
     HEAP_SORT,
     parent,
     {4, 2, 2, 1},
     780,
     "YY 0476",
     // the root's record to 639, the new root sinking along 1, 3, 6, ..., 415, then the next
     {639, 1, 1, 3, 3, 6, 6, 12, 12, 25, 25, 51, 51, 103, 103, 207, 207, 415, 638, 1},
     std::nullopt,
     false,
     "YY 0511",
     "YY 0476"},
    {"HeapInit2_then_HEAP_SORT2",
     HeapInit2,
     HEAP_SORT2,
     parent,
     {639, 319},
     474,
     "YY 0476",
     // save 639, root to 639, the hole down 1, 3, ..., 214, the saved record into 428, the next
     {0, 639, 1, 3, 6, 13, 26, 53, 107, 214, 428, 0},
     97,
     true,
     "YY 0511",
     "YY 0476"},
};

class BinaryHeapRuns : public ::testing::TestWithParam<HeapRunFacts> {};

TEST_P(BinaryHeapRuns, Build) { expect_build_facts(GetParam()); }
TEST_P(BinaryHeapRuns, Sort) { expect_sort_facts(GetParam()); }

INSTANTIATE_TEST_SUITE_P(GeneratedRecords, BinaryHeapRuns, ::testing::ValuesIn(RUNS),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(HeapSort2, SecondExtractionFillsSlot365AndClimbsOneLevel) {
  Testbed b;
  HeapInit2(b.w);
  b.plots.slots.clear();
  HEAP_SORT2(b.w);
  std::vector<Slots> extractions;
  for (std::uint16_t slot : b.plots.slots) {
    if (slot == 0) extractions.emplace_back();
    extractions.back().push_back(slot);
  }
  ASSERT_GE(extractions.size(), 2u);
  const Slots& second = extractions[1];
  ASSERT_GE(second.size(), 5u);
  EXPECT_EQ(Slots(second.begin(), second.begin() + 2), (Slots{0, 638}));
  EXPECT_EQ(Slots(second.end() - 3, second.end()), (Slots{365, 365, 182}));
  EXPECT_EQ(extractions.size(), SORT_LAST - 1u);
}

std::string one_above_equal_children(std::uint16_t slot) {
  if (slot == 2 || slot == 3) return "CC";
  if (slot >= 4 && slot <= 7) return "BB";
  return "AA";
}

// Two comparisons a level, the sibling and the parent, on the left path from each node down to
// a leaf: what walks that never stop early cost when all keys are equal.
std::uint64_t full_walks_on_equal_keys() {
  std::uint64_t comparisons = 0;
  for (std::uint16_t node = SORT_LAST / 2; node >= 1; --node)
    for (unsigned child = 2u * node; child <= SORT_LAST; child *= 2) comparisons += 2;
  return comparisons;
}

TEST(HeapBuilds, OnEqualKeysExchangeNothing) {
  {
    SCOPED_TRACE("HEAP_INIT: one comparison for each record after the first");
    expect_build_on(HEAP_INIT, same_key, {}, SORT_LAST - 1u);
  }
  {
    SCOPED_TRACE("HeapInit2: every walk still runs to a leaf");
    expect_build_on(HeapInit2, same_key, {}, full_walks_on_equal_keys());
  }
}

TEST(HeapInit2, FollowsTheLeftOfEqualChildrenAndLeavesEqualKeysInPlace) {
  expect_build_on(HeapInit2, one_above_equal_children, {2, 1, 4, 2}, std::nullopt);
}

const ChildChoiceCase CHOICES[] = {
    {"LeafHasNone", {"MM", "AA", "BB"}, 1, 1, false, 0, 0},
    {"OnlyChildWithoutComparison", {"MM", "AA", "BB"}, 1, 2, true, 2, 0},
    {"LeftOfEqualChildren", {"MM", "BB", "BB"}, 1, 3, true, 2, 1},
    {"GreaterRight", {"MM", "BB", "BC"}, 1, 3, true, 3, 1},
    {"GreaterLeft", {"MM", "BC", "BB"}, 1, 3, true, 2, 1},
    {"LastParentOf639InTheGeneratedRecords", {}, 319, 639, true, 639, 1},
};

class LargerChild : public ::testing::TestWithParam<ChildChoiceCase> {};
TEST_P(LargerChild, Choice) { expect_child_choice(larger_child, GetParam()); }
INSTANTIATE_TEST_SUITE_P(Small, LargerChild, ::testing::ValuesIn(CHOICES),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

const SmallHeapCase SMALL[] = {
    {"InsertFirstComparesNothing", HEAP_INSERT, {"AA"}, 0, {}, 0, {"AA 0001"}},
    {"InsertEqualStaysBelowParent", HEAP_INSERT, {"BB", "BB"}, 1, {}, 1, {"BB 0001", "BB 0002"}},
    {"InsertGreaterClimbsToRoot",
     HEAP_INSERT,
     {"CC", "BB", "AA", "CD"},
     3,
     {4, 2, 2, 1},
     2,
     {"CD 0004", "CC 0001", "AA 0003", "BB 0002"}},
    {"SortSize0", HEAP_SORT, {"BB", "AA"}, 0, {}, 0, {"BB 0001", "AA 0002"}},
    {"SortSize1", HEAP_SORT, {"BB", "AA"}, 1, {}, 0, {"BB 0001", "AA 0002"}},
    {"Sort2Size0", HEAP_SORT2, {"BB", "AA"}, 0, {}, 0, {"BB 0001", "AA 0002"}},
    {"Sort2Size1", HEAP_SORT2, {"BB", "AA"}, 1, {}, 0, {"BB 0001", "AA 0002"}},
    {"SortLastExtraction", HEAP_SORT, {"BB", "AA"}, 2, {2, 1}, 0, {"AA 0002", "BB 0001"}},
    {"Sort2LastExtraction", HEAP_SORT2, {"BB", "AA"}, 2, {0, 2, 1}, 0, {"AA 0002", "BB 0001"}},
    {"SortTakesOnlyChildWithoutSiblingComparison",
     HEAP_SORT,
     {"CC", "BB", "AA"},
     3,
     {3, 1, 1, 2, 2, 1},
     1,
     {"AA 0003", "BB 0002", "CC 0001"}},
    {"SortSinkingStopsAboveEqualChild",
     HEAP_SORT,
     {"CC", "BB", "BB"},
     3,
     {3, 1, 2, 1},
     1,
     {"BB 0002", "BB 0003", "CC 0001"}},
    {"SortSinksIntoLeftOfEqualChildren",
     HEAP_SORT,
     {"DD", "CC", "CC", "AA"},
     4,
     {4, 1, 1, 2, 3, 1, 2, 1},
     3,
     {"AA 0004", "CC 0003", "CC 0002", "DD 0001"}},
    {"Sort2ClimbStopsBelowEqualParent",
     HEAP_SORT2,
     {"CC", "BB", "BB"},
     3,
     {0, 3, 1, 2, 0, 2, 1},
     1,
     {"BB 0003", "BB 0002", "CC 0001"}},
    {"Sort2ClimbsAboveSmallerParent",
     HEAP_SORT2,
     {"CC", "BB", "BC"},
     3,
     {0, 3, 1, 2, 2, 1, 0, 2, 1},
     1,
     {"BB 0002", "BC 0003", "CC 0001"}},
};

class SmallBinaryHeaps : public ::testing::TestWithParam<SmallHeapCase> {};
TEST_P(SmallBinaryHeaps, Run) { expect_small_heap_case(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Small, SmallBinaryHeaps, ::testing::ValuesIn(SMALL),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(HeapCmpParent, AtTheRootAnswersNoWithoutAKey) {
  Testbed b;
  b.w.HEAP_CHILD = 1;
  EXPECT_FALSE(HEAP_CMP_PARENT(b.w));
  EXPECT_EQ(b.w.HEAP_NODE, 0);
  EXPECT_EQ(b.machine.clock.tally(pc::Tally::Comparisons), 0u);
}

}  // namespace
}  // namespace sorttest::testing
