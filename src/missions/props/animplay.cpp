/*
 * On the first frame, plays the state named in animation_play on the object's own Animator;
 * without one, nothing happens.
 */
#include "missions/props/animplay.h"

#include "platform/anim/Animation.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"

SNIPER_COMPONENT_TYPE(animplay, platform::Component) {
  SNIPER_FIELD(animation_play);
}

void animplay::OnFirstFrame() {
  if (auto* states = GetComponent<platform::Animator>()) states->Play(animation_play);
}
