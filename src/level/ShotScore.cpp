/*
 * Scores a won level from its counts alone, keeping no state.
 */
#include "level/ShotScore.h"

#include <climits>

namespace ShotScore {

int Stars(int kills, int headShots, int shotsFired) {
  int stars = 1;
  // Doubling avoids a rounded half: 5 kills need 3 head shots, not 2.
  if (kills > 0 && 2 * headShots >= kills) ++stars;
  if (kills > 0 && static_cast<float>(shotsFired) <= kCleanShotsPerKill * static_cast<float>(kills))
    ++stars;
  return stars;
}

int HeadShotBonus(int headShots) {
  if (headShots <= 0) return 0;
  // Checked before multiplying, because signed overflow is undefined.
  if (headShots > INT_MAX / kCoinsPerHeadShot) return INT_MAX;
  return headShots * kCoinsPerHeadShot;
}

}  // namespace ShotScore
