// A problem said of its subjects, outermost first, keeps its cause for whoever needs it alone.
#include "host/run/problem.h"

#include <gtest/gtest.h>

namespace sorttest::testing {
namespace {

TEST(Problem, SaidOfSubjectsKeepsItsCause) {
  const pc::Problem none;
  EXPECT_FALSE(none);
  EXPECT_FALSE(none.about("--chart")) << "nothing said of a subject is still nothing";
  const pc::Problem problem = pc::Problem("no display server at :99").about("cannot open a window").about("--display");
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem.line(), "--display: cannot open a window: no display server at :99");
  EXPECT_EQ(problem.cause(), "no display server at :99");
}

}  // namespace
}  // namespace sorttest::testing
