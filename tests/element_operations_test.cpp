// The element operations: what they compare, write and redraw, in which order.
#include <gtest/gtest.h>

#include "program/sorts/element_operations.h"
#include "support/fixtures.h"

namespace sorttest::testing {
namespace {

TEST(ElementOperations, KeyLessLooksAtTheKeyOnly) {
  Bench bench;
  bench.set_keys({"MC", "MC", "AY", "BA"}, 1);
  EXPECT_FALSE(KEY_LESS(bench.w, 1, 2));
  EXPECT_FALSE(KEY_LESS(bench.w, 2, 1));
  EXPECT_TRUE(KEY_LESS(bench.w, 3, 4));
  EXPECT_FALSE(KEY_LESS(bench.w, 4, 3));
  EXPECT_EQ(bench.plots.slots.size(), 0u);
}

TEST(ElementOperations, SwapRedrawsTheFirstSlotFirstAndASelfSwapTwice) {
  Bench bench;
  const Record a = bench.w.records[639], b = bench.w.records[12];
  SWAP_RECORDS(bench.w, 639, 12);
  EXPECT_EQ(bench.w.records[639], b);
  EXPECT_EQ(bench.w.records[12], a);
  SWAP_RECORDS(bench.w, 7, 7);
  EXPECT_EQ(bench.record_text(7), "YW 0007");
  EXPECT_EQ(bench.plots.slots, (std::vector<std::uint16_t>{639, 12, 7, 7}));
}

TEST(ElementOperations, CopyIntoSlotZeroRedrawsColumnZeroOnly) {
  Bench bench;
  COPY_RECORD(bench.w, 5, 0);
  EXPECT_EQ(bench.record_text(0), "MF 0005");
  EXPECT_EQ(bench.record_text(5), "MF 0005");
  EXPECT_EQ(bench.plots.slots, (std::vector<std::uint16_t>{0}));
  EXPECT_TRUE(bench.machine.video.lit(0, 199));
  EXPECT_FALSE(bench.machine.video.lit(5, 199));
}

}  // namespace
}  // namespace sorttest::testing
