// The complete panel's stars and the head-shot bonus from how the level was played.

#include "level/ShotScore.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(ShotScore, StarsForTheKillsTheHeadShotsAndTheShotsPerKill) {
  struct Case {
    int kills, headShots, shots, stars;
  };
  const Case cases[] = {
      {1, 0, 1, 2},                // a clean body shot
      {1, 1, 1, 3},                // a clean head shot
      {1, 0, 2, 1},                // a miss first
      {2, 1, 3, 3},                // half of them to the head, 1.5 shots a kill
      {2, 1, 4, 2}, {3, 1, 3, 2},  // fewer than half to the head
      {0, 0, 0, 1},                // won without a shot of the player's (a mission's ending)
      {0, 0, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.kills << " kills, " << c.headShots << " head shots, " << c.shots << " shots");
    EXPECT_EQ(ShotScore::Stars(c.kills, c.headShots, c.shots), c.stars);
  }
}

TEST(ShotScore, TheBonusIsFiftyAHeadShotAndStaysWithinTheInteger) {
  EXPECT_EQ(ShotScore::HeadShotBonus(0), 0);
  EXPECT_EQ(ShotScore::HeadShotBonus(-3), 0);
  EXPECT_EQ(ShotScore::HeadShotBonus(3), 150);
  EXPECT_EQ(ShotScore::HeadShotBonus(INT_MAX / 10), INT_MAX);
}

}  // namespace
