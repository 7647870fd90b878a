#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

// On a projectile that carries a riding camera: when the projectile reaches flesh, the camera
// lets go of it, stays where it is to watch, and goes a second later.
class BulletHit : public platform::Component {
  SNIPER_COMPONENT(BulletHit)

 public:
  platform::Ref<platform::SceneObject> cam;
  platform::Ref<platform::SceneObject> weaponBeahaviour;

  // How far ahead of the projectile flesh is felt, and how long the camera stays.
  static constexpr float kReach = 2.5f;
  static constexpr float kCameraStays = 1;

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
};
