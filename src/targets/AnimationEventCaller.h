#pragma once

#include "platform/anim/Animation.h"
#include "platform/core/Component.h"

class AttackerMove;

// On an attacking dinosaur: counts how often it has bitten the player, and answers its
// animation events.
class AnimationEventCaller : public platform::Component {
  SNIPER_COMPONENT(AnimationEventCaller)

 public:
  platform::Ref<platform::Animator> animator;
  platform::Ref<AttackerMove> attackerScript;
  int hitCount = 0;

  void HitcountIncrement();
  void HitcountIncrement(int hit) { hitCount += hit; }
  int HitCountAccess() const { return hitCount; }
  // Animation event: the idle threat between attacks.
  void PlayIdleAttackAnimation();

 protected:
  void OnFirstFrame() override;

 private:
  void HitCountAccess(int hit) { hitCount += hit; }
};
