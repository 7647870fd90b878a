/*
 * Steps a small state machine of spent, holding and refilling, whose outcome steadiness turns into
 * a sway factor.
 */
#include "weapon/BreathHold.h"

#include <algorithm>

void BreathHold::Step(float seconds, bool held, bool scoped) {
  if (seconds <= 0) return;
  if (!held) mustLetGo_ = false;
  if (spentLeft_ > 0) {
    spentLeft_ = std::max(0.0f, spentLeft_ - seconds);
    holding_ = false;
  } else if (held && scoped && !mustLetGo_ && air_ > 0) {
    holding_ = true;
    air_ = std::max(0.0f, air_ - seconds / kHoldSeconds);
    if (air_ <= 0) {
      holding_ = false;
      spentLeft_ = kSpentSeconds;
      mustLetGo_ = true;
    }
    return;
  } else {
    holding_ = false;
  }
  // The step that ends the spent time already refills, and by its full length: 0.3 s adds 0.1.
  if (!holding_ && spentLeft_ <= 0) air_ = std::min(1.0f, air_ + seconds / kRefillSeconds);
}

float BreathHold::steadiness() const {
  if (spentLeft_ > 0) return 1 - kSpentShake;
  return holding_ ? 1.0f : 0.0f;
}
