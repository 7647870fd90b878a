#pragma once

#include "platform/anim/Animation.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {

/// Switches a character between animation and ragdoll. It sits on the character's root; its
/// limbs are the Rigidbody objects below the root (the root's own body is not a limb).
///
/// Animated: every limb is kinematic and follows its transform, so the animation moves it.
/// Ragdoll: `animator` and `animation` stop (they are disabled), and the limbs become simulated
/// bodies held together by their Joint components, each keeping the velocity it had. Switching
/// back makes the limbs kinematic again where they lie and lets the animation play again.
/// The limbs are put in the state at creation and again on the first frame, so limbs added in
/// between (a character built in code) follow it too.
class Ragdoll : public Component {
  SNIPER_COMPONENT(Ragdoll)

 public:
  /// The state it is in; read it, switch it with SetRagdoll.
  bool isRagdoll = false;
  Ref<Animator> animator;
  Ref<Animation> animation;

  void SetRagdoll(bool on);
  bool IsRagdoll() const { return isRagdoll; }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  void Apply(bool on);
};

}  // namespace platform
