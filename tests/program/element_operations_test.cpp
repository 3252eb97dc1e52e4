// The element operations: what they compare, write and redraw, in which order.
#include <gtest/gtest.h>

#include "program/sorts/element_operations.h"
#include "support/program/fixtures.h"

namespace sorttest::testing {
namespace {

TEST(ElementOperations, KeyLessLooksAtTheKeyOnly) {
  Testbed testbed;
  testbed.set_keys({"MC", "MC", "AY", "BA"}, 1);
  EXPECT_FALSE(KEY_LESS(testbed.w, 1, 2));
  EXPECT_FALSE(KEY_LESS(testbed.w, 2, 1));
  EXPECT_TRUE(KEY_LESS(testbed.w, 3, 4));
  EXPECT_FALSE(KEY_LESS(testbed.w, 4, 3));
  EXPECT_EQ(testbed.plots.slots.size(), 0u);
}

TEST(ElementOperations, SwapRedrawsTheFirstSlotFirstAndASelfSwapTwice) {
  Testbed testbed;
  const Record a = testbed.w.records[639], b = testbed.w.records[12];
  SWAP_RECORDS(testbed.w, 639, 12);
  EXPECT_EQ(testbed.w.records[639], b);
  EXPECT_EQ(testbed.w.records[12], a);
  SWAP_RECORDS(testbed.w, 7, 7);
  EXPECT_EQ(testbed.record_text(7), "YW 0007");
  EXPECT_EQ(testbed.plots.slots, (std::vector<std::uint16_t>{639, 12, 7, 7}));
}

TEST(ElementOperations, CopyIntoSlotZeroRedrawsColumnZeroOnly) {
  Testbed testbed;
  COPY_RECORD(testbed.w, 5, 0);
  EXPECT_EQ(testbed.record_text(0), "MF 0005");
  EXPECT_EQ(testbed.record_text(5), "MF 0005");
  EXPECT_EQ(testbed.plots.slots, (std::vector<std::uint16_t>{0}));
  EXPECT_TRUE(testbed.machine.video.lit(0, 199));
  EXPECT_FALSE(testbed.machine.video.lit(5, 199));
}

}  // namespace
}  // namespace sorttest::testing
