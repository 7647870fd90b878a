/*
 * Counts bites and starts the idle attack clip on request. The first frame zeroes the count and
 * fills empty links, searching the parents before the children. EnemyDeath reads the count when a
 * head zone touches the player.
 */
#include "targets/AnimationEventCaller.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "targets/AttackerMove.h"

SNIPER_COMPONENT_TYPE(AnimationEventCaller, platform::Component) {
  SNIPER_FIELD(animator);
  SNIPER_FIELD(attackerScript);
  SNIPER_FIELD(hitCount);
  // The cast selects the overload without parameters; the bare name would be ambiguous with the
  // one taking an int.
  t.Method("HitcountIncrement",
           static_cast<void (AnimationEventCaller::*)()>(&AnimationEventCaller::HitcountIncrement));
  SNIPER_METHOD(PlayIdleAttackAnimation);
}

void AnimationEventCaller::OnFirstFrame() {
  hitCount = 0;
  // A dinosaur set up without these links uses its own animator and mover.
  const platform::SceneObject& self = object();
  if (!animator) {
    animator = self.GetComponentInParent<platform::Animator>();
    if (!animator) animator = self.GetComponentInChildren<platform::Animator>();
  }
  if (!attackerScript) {
    attackerScript = self.GetComponentInParent<AttackerMove>();
    if (!attackerScript) attackerScript = self.GetComponentInChildren<AttackerMove>();
  }
}

void AnimationEventCaller::HitcountIncrement() {
  ++hitCount;
  platform::Log::Line("hit collider 1 increment of one " + std::to_string(hitCount));
}

void AnimationEventCaller::PlayIdleAttackAnimation() {
  // Without an animator the event passes with no effect.
  if (animator) animator->Play("IdleAtk1");
}
