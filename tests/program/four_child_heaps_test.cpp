// The four-child heap builds and sorts: the generated records' facts, the four-way child choice,
// and small heaps for the edge cases of each step.
#include <gtest/gtest.h>

#include <algorithm>

#include "program/sorts/four_child_heaps.h"
#include "support/program/heap_runs.h"

namespace sorttest::testing {
namespace {

// Drives two four-child heap builds and their sorts through tables of expected plots, comparison
// counts and final records, which shared expect_ functions check. One table holds facts on the
// generated records, and the small ones isolate the child choice, an insertion or a few
// extractions. The heap's root is slot 1 and node i has the children 4i-2 to 4i+1, so parent()
// maps slots 2 to 5 to 1, and 639 to 160. The tests on equal keys use the same shape to count the
// comparisons of a build that exchanges nothing.
std::uint16_t parent(std::uint16_t slot) { return static_cast<std::uint16_t>((slot - 2) / 4 + 1); }

// The plot lists show how the pairs differ. HEAP_INIT4 carries a record up from its slot: 4 with
// 1, then 7 with 2 and 2 with 1. HEAP_INIT5 works down from the last parent: 639 with 160, later
// 628 with 157. HEAP_SORT4 exchanges, so each level of sinking plots two slots, while HEAP_SORT5
// keeps the record in slot 0 and plots one slot a level as the hole moves down.
const HeapRunFacts RUNS[] = {
    {"HEAP_INIT4_then_HEAP_SORT4",
     HEAP_INIT4,
     HEAP_SORT4,
     parent,
     {4, 1, 7, 2, 2, 1},
     311,
     "YY 0476",
     // the root's record to 639, the new root sinking along 1, 2, 8, 32, 128 to the leaf 511
     {639, 1, 1, 2, 2, 8, 8, 32, 32, 128, 128, 511, 638, 1},
     std::nullopt,
     false,
     "YY 0511",
     "YY 0476"},
    {"HEAP_INIT5_then_HEAP_SORT5",
     HEAP_INIT5,
     HEAP_SORT5,
     parent,
     {639, 160, 628, 157},
     179,
     "YY 0511",
     // save 639, root to 639, the hole down 1, 2, 9, 37, 148, the saved record into 591, the next
     {0, 639, 1, 2, 9, 37, 148, 591, 0},
     66,
     true,
     "YY 0476",
     "YY 0511"},
};

class FourChildHeapRuns : public ::testing::TestWithParam<HeapRunFacts> {};

TEST_P(FourChildHeapRuns, Build) { expect_build_facts(GetParam()); }
TEST_P(FourChildHeapRuns, Sort) { expect_sort_facts(GetParam()); }

// gtest takes only letters, digits and underscores in these names and needs them unique, which
// binds the name of any new row.
INSTANTIATE_TEST_SUITE_P(GeneratedRecords, FourChildHeapRuns, ::testing::ValuesIn(RUNS),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// After the keys come the node, the last slot of the heap, whether there is a child, the child
// chosen and the comparisons made. Keys beyond the last slot must be ignored: LeafHasNone has AA
// in slot 2 but a heap of one. Choosing among n children costs n - 1 comparisons, and a tie goes
// to the higher slot. Node 160 has only 638 and 639, as 4 * 160 - 2 = 638.
const ChildChoiceCase CHOICES[] = {
    {"LeafHasNone", {"MM", "AA"}, 1, 1, false, 0, 0},
    {"OnlyChildWithoutComparison", {"MM", "AA", "BB"}, 1, 2, true, 2, 0},
    {"TwoEqualTakeTheHigher", {"MM", "BB", "BB"}, 1, 3, true, 3, 1},
    {"TwoGreaterFirst", {"MM", "BC", "BB"}, 1, 3, true, 2, 1},
    {"ThreeEqualTakeTheHighest", {"MM", "BB", "BB", "BB"}, 1, 4, true, 4, 2},
    {"ThreeGreatestInTheMiddle", {"MM", "BB", "DD", "CC"}, 1, 4, true, 3, 2},
    {"FourEqualTake4iPlus1", {"MM", "MM", "MM", "MM", "MM", "MM", "MM", "MM", "MM"}, 2, 9, true, 9, 3},
    {"FourGreatestFirst", {"MM", "DD", "CC", "BB", "AA"}, 1, 5, true, 2, 3},
    {"TwoEqualGreatestOfFourTakeTheHigher", {"MM", "AA", "DD", "DD", "BB"}, 1, 5, true, 4, 3},
    {"Node160HasTwoChildrenInTheGeneratedRecords", {}, 160, 639, true, 639, 1},
};

class GreatestChild4 : public ::testing::TestWithParam<ChildChoiceCase> {};
TEST_P(GreatestChild4, Choice) { expect_child_choice(greatest_child4, GetParam()); }
INSTANTIATE_TEST_SUITE_P(Small, GreatestChild4, ::testing::ValuesIn(CHOICES),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The number after the keys is the heap's size, for HEAP_INSERT4 the size before the insertion:
// with 5, slot 6 is inserted. Plots, comparisons and the final records follow. In
// Sort5ClimbsToRootWithoutComparingThere, BC is saved in 0, CC goes to 3, BB rises to 1 and BC
// lands in 2; one comparison with BB sends it up by the exchange 2, 1, and at the root there is
// nothing left to compare. The last extraction adds 0, 2, 1.
const SmallHeapCase SMALL[] = {
    {"InsertFirstComparesNothing", HEAP_INSERT4, {"AA"}, 0, {}, 0, {"AA 0001"}},
    {"InsertEqualStaysBelowParent", HEAP_INSERT4, {"BB", "BB"}, 1, {}, 1, {"BB 0001", "BB 0002"}},
    {"InsertGreaterClimbsToRoot",
     HEAP_INSERT4,
     {"CC", "BB", "AA", "AA", "AA", "CD"},
     5,
     {6, 2, 2, 1},
     2,
     {"CD 0006", "CC 0001", "AA 0003", "AA 0004", "AA 0005", "BB 0002"}},
    {"Sort4Size0", HEAP_SORT4, {"BB", "AA"}, 0, {}, 0, {"BB 0001", "AA 0002"}},
    {"Sort4Size1", HEAP_SORT4, {"BB", "AA"}, 1, {}, 0, {"BB 0001", "AA 0002"}},
    {"Sort5Size0", HEAP_SORT5, {"BB", "AA"}, 0, {}, 0, {"BB 0001", "AA 0002"}},
    {"Sort5Size1", HEAP_SORT5, {"BB", "AA"}, 1, {}, 0, {"BB 0001", "AA 0002"}},
    {"Sort4LastExtraction", HEAP_SORT4, {"BB", "AA"}, 2, {2, 1}, 0, {"AA 0002", "BB 0001"}},
    {"Sort5LastExtraction", HEAP_SORT5, {"BB", "AA"}, 2, {0, 2, 1}, 0, {"AA 0002", "BB 0001"}},
    {"Sort4SinkingStopsAboveEqualChild",
     HEAP_SORT4,
     {"CC", "BB", "BB"},
     3,
     {3, 1, 2, 1},
     1,
     {"BB 0002", "BB 0003", "CC 0001"}},
    {"Sort4SinksIntoHigherOfEqualChildren",
     HEAP_SORT4,
     {"DD", "CC", "CC", "AA"},
     4,
     {4, 1, 1, 3, 3, 1, 1, 2, 2, 1},
     3,
     {"AA 0004", "CC 0002", "CC 0003", "DD 0001"}},
    {"Sort5ClimbStopsBelowEqualParent",
     HEAP_SORT5,
     {"CC", "BB", "BB"},
     3,
     {0, 3, 1, 2, 0, 2, 1},
     1,
     {"BB 0003", "BB 0002", "CC 0001"}},
    {"Sort5ClimbsToRootWithoutComparingThere",
     HEAP_SORT5,
     {"CC", "BB", "BC"},
     3,
     {0, 3, 1, 2, 2, 1, 0, 2, 1},
     1,
     {"BB 0002", "BC 0003", "CC 0001"}},
};

class SmallFourChildHeaps : public ::testing::TestWithParam<SmallHeapCase> {};
TEST_P(SmallFourChildHeaps, Run) { expect_small_heap_case(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Small, SmallFourChildHeaps, ::testing::ValuesIn(SMALL),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(HeapCmpParent4, AtTheRootAnswersNoWithoutAKeyOrAParent) {
  for (std::uint16_t child : {std::uint16_t{0}, std::uint16_t{1}}) {
    SCOPED_TRACE(child);
    Testbed b;
    b.w.HEAP_CHILD = child;
    // A marker value: it would change if the call worked out a parent for slot 0 or 1.
    b.w.HEAP_NODE = 77;
    EXPECT_FALSE(HEAP_CMP_PARENT4(b.w));
    EXPECT_EQ(b.w.HEAP_NODE, 77);
    EXPECT_EQ(b.machine.clock.tally(pc::Tally::Comparisons), 0u);
  }
}

// Slots 18 to 21 are the children of 5, itself the highest child of the root. Every slot outside
// the two groups, the root included, holds AA.
std::string one_above_equal_children(std::uint16_t slot) {
  if (slot >= 2 && slot <= 5) return "CC";
  if (slot >= 18 && slot <= 21) return "BB";
  return "AA";
}

// The children's comparisons and the parent's at every level of the path through the highest
// child, from each node down to a leaf: what walks that never stop early cost on equal keys.
std::uint64_t full_walks_on_equal_keys() {
  std::uint64_t comparisons = 0;
  // Starts at 160, the last node with a child, and takes each node down to the root as the start
  // of one walk.
  for (unsigned node = parent(SORT_LAST); node >= 1; --node) {
    for (unsigned at = node, first; (first = 4 * (at - 1) + 2) <= SORT_LAST;) {
      // The last parent may have fewer than four children. From node 160, first is 638, which
      // leaves 2 children and 2 comparisons; the walk moves to 639, whose first child would be
      // 2554, and ends.
      const unsigned children = std::min(4u, SORT_LAST - first + 1);
      comparisons += children;  // children - 1 among them, one with the node
      at = first + children - 1;
    }
  }
  return comparisons;
}

TEST(FourChildHeapBuilds, OnEqualKeysExchangeNothing) {
  {
    SCOPED_TRACE("HEAP_INIT4: one comparison for each record after the first");
    // Each record from slot 2 on is compared once with its equal parent and stays, so no slot is
    // plotted.
    expect_build_on(HEAP_INIT4, same_key, {}, SORT_LAST - 1u);
  }
  {
    SCOPED_TRACE("HEAP_INIT5: every walk still runs to a leaf");
    expect_build_on(HEAP_INIT5, same_key, {}, full_walks_on_equal_keys());
  }
}

TEST(HeapInit5, FollowsTheHighestOfEqualChildrenAndLeavesEqualKeysInPlace) {
  // The root's AA changes places with the CC in 5, then with the BB in 21, and stops above equal
  // AA keys. Taking a lower one of the equal children, such as slot 2, would end after one
  // exchange, since the keys below it are AA.
  expect_build_on(HEAP_INIT5, one_above_equal_children, {5, 1, 21, 5}, std::nullopt);
}

}  // namespace
}  // namespace sorttest::testing
