/*
 * Starts an animation on activation, either the fixed `stateName` or a random pick from
 * `multipleStates`, and can pass an alarm to partners. For its own playback an Animator takes
 * precedence over an Animation, while the alarm tries both on a partner.
 */
#include "targets/PlayAnimationScript.h"

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"

SNIPER_RECORD_TYPE(AlertPartner, "AlertPartner") {
  SNIPER_FIELD(Panimation);
  SNIPER_FIELD(animName);
}

SNIPER_COMPONENT_TYPE(PlayAnimationScript, platform::Component) {
  SNIPER_FIELD(animator);
  SNIPER_FIELD(animation);
  SNIPER_FIELD(stateName);
  SNIPER_FIELD(multipleStates);
  SNIPER_FIELD(randomStates);
  SNIPER_FIELD(alertPartners);
  SNIPER_FIELD(isDeath);
  SNIPER_METHOD(AlertPart);
}

void PlayAnimationScript::OnActivate() {
  animator.Reset(GetComponent<platform::Animator>());
  animation.Reset(animator ? nullptr : GetComponent<platform::Animation>());

  if (randomStates) {
    // An empty list plays nothing; it does not fall back to `stateName`.
    if (multipleStates.empty()) return;
    platform::Random& random = scene().engine().random();
    const int count = static_cast<int>(multipleStates.size());
    if (animator) animator->Play(multipleStates[static_cast<size_t>(random.Range(0, count))]);
    if (animation) animation->Play(multipleStates[static_cast<size_t>(random.Range(0, count))]);
    return;
  }
  if (animator)
    animator->Play(stateName);
  else if (animation)
    animation->Play(stateName);
}

void PlayAnimationScript::AlertPart() {
  for (const AlertPartner& partner : alertPartners) {
    PlayAnimationScript* other = partner.Panimation.get();
    if (!other || other->isDeath) continue;
    // The alarm is played straight on the partner's components, not through its AlertPart, so it
    // does not spread to the partner's own partners and mutual links cannot loop.
    if (auto* clips = other->GetComponent<platform::Animation>()) clips->Play(partner.animName);
    if (auto* states = other->GetComponent<platform::Animator>()) states->Play(partner.animName);
  }
}
