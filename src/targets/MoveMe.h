#pragma once

#include "platform/anim/Animation.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

// Moves and spins its object every physics step (the rifle's bullet and shell, props). It only
// travels at normal speed, but its spin keeps the real-time rate in slow motion.
class MoveMe : public platform::Component {
  SNIPER_COMPONENT(MoveMe)

 public:
  bool translate = false;
  float direction = 1;
  platform::Vec3 translation;
  bool rotate = false;
  platform::Vec3 rotation;
  platform::Ref<platform::Animator> shellanimator;

 protected:
  void OnActivate() override;
  void OnPhysicsStep() override;
};
