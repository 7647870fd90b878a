// The breath behind the scope: held it stills the sway for up to four seconds, then runs out,
// shakes the scope harder a moment and must be let go before it holds again.

#include "weapon/BreathHold.h"

#include <gtest/gtest.h>

namespace {

constexpr float kStep = 1.0f / 60;

void Hold(BreathHold& b, float seconds, bool held, bool scoped) {
  for (int f = 0; f < static_cast<int>(seconds / kStep + 0.5f); ++f) b.Step(kStep, held, scoped);
}

TEST(BreathHold, HeldBehindTheScopeItStillsTheSwayUntilItRunsOut) {
  BreathHold b;
  EXPECT_EQ(b.steadiness(), 0.0f) << "not held: the sway as always";
  Hold(b, 1, true, false);
  EXPECT_FALSE(b.holding()) << "only behind the scope";
  EXPECT_EQ(b.air(), 1.0f);
  Hold(b, 3.9f, true, true);
  EXPECT_TRUE(b.holding());
  EXPECT_EQ(b.steadiness(), 1.0f);
  EXPECT_NEAR(b.air(), 1 - 3.9f / BreathHold::kHoldSeconds, 0.01f);
  Hold(b, 0.2f, true, true);
  EXPECT_FALSE(b.holding());
  EXPECT_TRUE(b.spent());
  EXPECT_LT(b.steadiness(), 0.0f) << "the sway comes back stronger";
  Hold(b, BreathHold::kSpentSeconds, true, true);
  EXPECT_FALSE(b.spent());
  EXPECT_FALSE(b.holding()) << "still pressed: a spent breath is let go first";
  EXPECT_EQ(b.steadiness(), 0.0f);
  const float before = b.air();
  EXPECT_LT(before, 0.1f);
  Hold(b, 1.5f, false, true);
  EXPECT_NEAR(b.air(), before + 1.5f / BreathHold::kRefillSeconds, 0.01f);
  Hold(b, 0.5f, true, true);
  EXPECT_TRUE(b.holding()) << "let go and pressed again, it holds on what has come back";
}

TEST(BreathHold, LetGoEarlyItFillsAgainAndGameTimeStandingStillChangesNothing) {
  BreathHold b;
  Hold(b, 2, true, true);
  const float left = b.air();
  b.Step(0, true, true);
  EXPECT_EQ(b.air(), left) << "paused";
  Hold(b, 1, false, true);
  EXPECT_FALSE(b.holding());
  EXPECT_NEAR(b.air(), left + 1 / BreathHold::kRefillSeconds, 0.02f);
  Hold(b, 10, false, false);
  EXPECT_EQ(b.air(), 1.0f);
}

}  // namespace
