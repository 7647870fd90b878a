#pragma once

// How a won level was played, in the stars of the complete panel and the head-shot bonus.
namespace ShotScore {

// Coins for each head shot of a won level, paid beside the level's own 200.
inline constexpr int kCoinsPerHeadShot = 50;
// Shots fired per kill at most for the star of a clean hunt.
inline constexpr float kCleanShotsPerKill = 1.5f;

/// The complete panel's stars: one for the won level (every kill it asked for), one when at
/// least half the kills were head shots, one when it took at most kCleanShotsPerKill shots a
/// kill.
int Stars(int kills, int headShots, int shotsFired);
/// The head-shot bonus of a won level.
int HeadShotBonus(int headShots);

}  // namespace ShotScore
