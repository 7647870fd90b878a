/*
 * Drives one bounds-guarded lookup in both builds: with SNIPER_ASSERTS_ON a failed check must kill
 * the process with its message, without it the condition must not run at all.
 */
#include "platform/core/Assert.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

int Checked(const std::vector<int>& slots, int h) {
  SNIPER_ASSERT(h >= 0 && static_cast<size_t>(h) < slots.size(), "slot out of range");
  return slots[static_cast<size_t>(h)];
}

#if SNIPER_ASSERTS_ON

TEST(AssertDeathTest, ABrokenCheckStopsTheDebugBuildNamingItselfAndWhere) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::vector<int> slots = {7, 8};
  EXPECT_EQ(Checked(slots, 1), 8);
  EXPECT_DEATH(Checked(slots, 2),
               "AssertTest\\.cpp:[0-9]+: check failed: slot out of range \\(h >= 0 && .*\\)");
  EXPECT_DEATH(Checked(slots, -1), "slot out of range");
}

#else

TEST(AssertTest, TheReleaseBuildNeverEvaluatesTheCondition) {
  int evaluated = 0;
  // Evaluating this would leave 1 and fail the check, so 0 proves neither happened.
  SNIPER_ASSERT(++evaluated > 1, "not evaluated");
  EXPECT_EQ(evaluated, 0);
  EXPECT_EQ(Checked({7, 8}, 1), 8);
}

#endif

}  // namespace
