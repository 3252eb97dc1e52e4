#include <gtest/gtest.h>
#include "support/fixtures.h"
TEST(Smoke, Builds) { sorttest::testing::Bench b; EXPECT_EQ(b.record_text(1), "NB 0001"); }
