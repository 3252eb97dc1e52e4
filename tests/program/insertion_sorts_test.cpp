// Straight insertion and Shell's method: the fixed data's facts, the passes and their counts, and
// single insertions on small chains.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "program/sorts/insertion_sorts.h"
#include "support/program/fixtures.h"

namespace sorttest::testing {
namespace {

using Slots = std::vector<std::uint16_t>;

// One sort with what its run must show. The gaps decide both which slots are inserted and how many
// insertions there are.
struct SortCase {
  const char* name;
  void (*sort)(WorkArea&);
  std::vector<std::uint16_t> gaps;  // of the passes, in order
  const char* slot_0_after;         // the copy of the record inserted last
};

// Lets gtest print the case by name in a failure instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const SortCase& c) { return out << c.name; }

// Each Shell gap is three times the next plus one, as 364 = 3 * 121 + 1. Both sorts lift slot 639
// last, but the final Shell pass finds another record there, hence the different copies in slot 0.
const SortCase SORTS[] = {
    {"INSERTION_SORT", INSERTION_SORT, {1}, "QC 0639"},
    {"SHELL_SORT", SHELL_SORT, {364, 121, 40, 13, 4, 1}, "YW 0007"},
};

// A pass with gap g inserts slots g + 1 to 639, which is 639 - g insertions: 638 for
// INSERTION_SORT, and 275 + 518 + 599 + 626 + 635 + 638 = 3291 for SHELL_SORT.
std::size_t insertions(const SortCase& c) {
  return std::accumulate(c.gaps.begin(), c.gaps.end(), std::size_t{0},
                         [](std::size_t sum, std::uint16_t gap) { return sum + SORT_LAST - gap; });
}

class InsertionSorts : public ::testing::TestWithParam<SortCase> {};

TEST_P(InsertionSorts, SortTheGeneratedRecordsAndKeepTheLastInsertedInSlotZero) {
  Testbed b;
  const auto before = b.contents();
  GetParam().sort(b.w);
  EXPECT_TRUE(b.ascending());
  EXPECT_EQ(b.contents(), before);
  EXPECT_EQ(b.record_text(0), GetParam().slot_0_after);
}

// Each insertion starts by lifting slot i into slot 0 and then writes slot i (either the first
// record moving up or the write-back), so the slot plotted after each plot of slot 0 is i.
TEST_P(InsertionSorts, InsertEverySlotAboveTheGapInEachPass) {
  const SortCase& c = GetParam();
  Testbed b;
  c.sort(b.w);
  Slots inserted;
  // Written as at + 1 < size so that the slot after a plot of 0 can be read, and so that an empty
  // log does not wrap around as size() - 1 would.
  for (std::size_t at = 0; at + 1 < b.plots.slots.size(); ++at)
    if (b.plots.slots[at] == 0) inserted.push_back(b.plots.slots[at + 1]);
  Slots expected;
  for (std::uint16_t gap : c.gaps)
    for (std::uint16_t i = static_cast<std::uint16_t>(gap + 1); i <= SORT_LAST; ++i) expected.push_back(i);
  EXPECT_EQ(inserted, expected);
  EXPECT_EQ(inserted.size(), insertions(c));
}

// The one comparison finds a key that is not greater a gap below and ends the insertion. The two
// writes are the lift into slot 0 and the write-back into slot i, each plotted once. Equal keys
// belong here too, because an insertion that moved past them would cost more and reorder the
// records.
TEST_P(InsertionSorts, OrderedDataCostOneComparisonAndTwoWritesPerInsertion) {
  for (auto pattern : {rising_key, same_key}) {
    SCOPED_TRACE(pattern == rising_key ? "rising keys" : "equal keys");
    Testbed b;
    fill_keys(b, pattern);
    const auto before = b.w.records;
    GetParam().sort(b.w);
    EXPECT_EQ(b.machine.clock.tally(pc::Tally::Comparisons), insertions(GetParam()));
    EXPECT_EQ(b.machine.clock.tally(pc::Tally::Moves), 2 * insertions(GetParam()));
    EXPECT_EQ(b.plots.slots.size(), 2 * insertions(GetParam()));
    // Starts at 1, as slot 0 now holds the copy of the last record inserted.
    for (std::uint16_t slot = 1; slot <= SORT_LAST; ++slot) ASSERT_EQ(b.w.records[slot], before[slot]) << slot;
  }
}

INSTANTIATE_TEST_SUITE_P(Both, InsertionSorts, ::testing::ValuesIn(SORTS),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(InsertionSort, KeepsEqualKeysInGenerationOrder) {
  Testbed b;
  INSERTION_SORT(b.w);
  for (std::uint16_t slot = 1; slot < SORT_LAST; ++slot)
    if (b.key_at(slot) == b.key_at(static_cast<std::uint16_t>(slot + 1))) {
      // The keys are equal, so the text comparison is settled by the serial, whose leading zeros
      // make text order the same as number order.
      EXPECT_LT(b.record_text(slot), b.record_text(static_cast<std::uint16_t>(slot + 1))) << slot;
    }
}

TEST(ShellSort, EndsWithGapOne) {
  Testbed b;
  SHELL_SORT(b.w);
  EXPECT_EQ(b.w.gap, 1);
}

// Records the comparisons made before each plot, to split the work between insertions.
class ComparisonsAtPlots final : public BarWatcher {
 public:
  explicit ComparisonsAtPlots(const pc::Clock& clock) : clock_(clock) {}
  void bar_plotted(std::uint16_t slot, const Record&) override {
    if (slot == 0) {
      // A plot of slot 0 marks the lift, which comes before the insertion's first comparison. The
      // difference between two neighbouring entries is therefore the comparisons of one insertion.
      at_insertion.push_back(clock_.tally(pc::Tally::Comparisons));
      writes.push_back(0);
    }
    // Counts the lift itself as well; plots before the first lift belong to no insertion and are
    // passed over.
    if (!writes.empty()) ++writes.back();
  }
  std::vector<std::uint64_t> at_insertion;  // comparisons made before each insertion
  std::vector<std::size_t> writes;          // each insertion's plots
 private:
  const pc::Clock& clock_;
};

TEST(ShellSort, GapPass364ComparesOnceAndMovesAtMostOneRecordPerInsertion) {
  Testbed b;
  ComparisonsAtPlots probe(b.machine.clock);
  b.w.bar_watchers.push_back(&probe);
  SHELL_SORT(b.w);
  // 639 - 364 = 275 insertions, for slots 365 to 639. Two gaps below any of them is under slot 1,
  // so a chain has just one record to compare with.
  constexpr std::size_t FIRST_PASS = SORT_LAST - 364;
  // The loop reads entry k + 1, up to index 275, so the first insertion of the next pass must have
  // been noted too.
  ASSERT_GT(probe.at_insertion.size(), FIRST_PASS);
  for (std::size_t k = 0; k < FIRST_PASS; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(probe.at_insertion[k + 1] - probe.at_insertion[k], 1u);
    // The lift, at most one record moved up, and the write-back.
    EXPECT_LE(probe.writes[k], 3u);
  }
}

struct ChainCase {
  const char* name;
  std::vector<std::string_view> keys;  // slots 1..
  std::uint16_t i;
  std::uint16_t gap;
  Slots plots;
  std::uint64_t comparisons;
  // Signed, as j steps below zero when a gap chain runs out.
  std::int16_t j_after;
  std::vector<const char*> records_after;  // slots 1..
};

std::ostream& operator<<(std::ostream& out, const ChainCase& c) { return out << c.name; }

// In SmallestOfAGapChainEndsAtItsLowestSlot, AA is lifted from 7 and compared with CC in 4 and BB
// in 1. Both are greater and move up a gap, into 7 and 4; j goes 4, 1, -2, and AA is written into
// slot 1. The XX records between belong to other chains and must not move.
const ChainCase CHAINS[] = {
    {"SmallestEndsAtSlotOneWhenJReachesZero",
     {"BB", "CC", "DD", "AA"},
     4,
     1,
     {0, 4, 3, 2, 1},
     3,
     0,
     {"AA 0004", "BB 0001", "CC 0002", "DD 0003"}},
    {"EqualKeyBelowStays", {"BB", "CC", "CC"}, 3, 1, {0, 3}, 1, 2, {"BB 0001", "CC 0002", "CC 0003"}},
    {"StopsAtSmallerKey", {"BB", "DD", "CC"}, 3, 1, {0, 3, 2}, 2, 1, {"BB 0001", "CC 0003", "DD 0002"}},
    {"SmallestOfAGapChainEndsAtItsLowestSlot",
     {"BB", "XX", "XX", "CC", "XX", "XX", "AA"},
     7,
     3,
     {0, 7, 4, 1},
     2,
     -2,
     {"AA 0007", "XX 0002", "XX 0003", "BB 0001", "XX 0005", "XX 0006", "CC 0004"}},
    {"EqualKeyAGapBelowStays",
     {"XX", "BB", "XX", "XX", "BB"},
     5,
     3,
     {0, 5},
     1,
     2,
     {"XX 0001", "BB 0002", "XX 0003", "XX 0004", "BB 0005"}},
};

class Chains : public ::testing::TestWithParam<ChainCase> {};

TEST_P(Chains, OneInsertion) {
  const ChainCase& c = GetParam();
  Testbed b;
  b.set_keys(c.keys);
  // insert_into_chain takes only the gap as an argument and finds the slot to insert in `outer`.
  b.w.outer = c.i;
  insert_into_chain(b.w, c.gap);
  EXPECT_EQ(b.plots.slots, c.plots);
  EXPECT_EQ(b.machine.clock.tally(pc::Tally::Comparisons), c.comparisons);
  EXPECT_EQ(static_cast<std::int16_t>(b.w.inner), c.j_after);
  // The last slot plotted is where the write-back went, and slot 0 must still hold the same
  // record.
  EXPECT_EQ(b.w.records[0], b.w.records[c.plots.back()]);
  for (std::size_t k = 0; k < c.records_after.size(); ++k)
    EXPECT_EQ(b.record_text(static_cast<std::uint16_t>(k + 1)), c.records_after[k]) << k + 1;
}

INSTANTIATE_TEST_SUITE_P(Small, Chains, ::testing::ValuesIn(CHAINS),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace sorttest::testing
