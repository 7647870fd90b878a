#include "platform/kits/Ragdoll.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/render/AnimatedPose.h"

namespace platform {

SNIPER_COMPONENT_TYPE(Ragdoll, platform::Component) {
  SNIPER_FIELD(isRagdoll);
  SNIPER_FIELD(animator);
  SNIPER_FIELD(animation);
  SNIPER_METHOD(SetRagdoll);
}

void Ragdoll::OnCreate() {
  if (!animator) animator = GetComponent<Animator>();
  if (!animation) animation = GetComponent<Animation>();
  // The limbs start in the state the character starts in, whatever the scene gave them.
  Apply(isRagdoll);
}

void Ragdoll::OnFirstFrame() {
  Apply(isRagdoll);
}

void Ragdoll::SetRagdoll(bool on) {
  if (on == isRagdoll) return;
  isRagdoll = on;
  Apply(on);
}

void Ragdoll::Apply(bool on) {
  if (animator) animator->SetEnabled(!on);
  if (animation) animation->SetEnabled(!on);
  // The drawn motion of the clip would bend the limbs again on top of where they fell.
  if (auto* pose = GetComponent<AnimatedPose>()) pose->SetEnabled(!on);
  for (Rigidbody* limb : object().GetComponentsInChildren<Rigidbody>(true)) {
    if (&limb->object() == &object() || limb->isKinematic == !on) continue;
    limb->SetKinematic(!on);
  }
}

}  // namespace platform
