#pragma once

#include "platform/core/Component.h"

// On an attacking dinosaur: counts how often it has bitten the player, and answers its
// animation events.
class AnimationEventCaller : public platform::Component {
  SNIPER_COMPONENT(AnimationEventCaller)

 public:
  int hitCount = 0;

  void HitcountIncrement();
  void HitcountIncrement(int hit) { hitCount += hit; }
  int HitCountAccess() const { return hitCount; }

 protected:
  void OnFirstFrame() override { hitCount = 0; }
};
