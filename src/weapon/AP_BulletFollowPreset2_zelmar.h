#pragma once

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/kits/BulletTime.h"

// The fixed bullet-follow preset: the camera trails the bullet in slow motion, turns from the
// bullet to the target as it nears it, and watches the strike. Only its side distance is
// tunable.
class AP_BulletFollowPreset2_zelmar : public platform::BulletTimePreset {
  SNIPER_COMPONENT(AP_BulletFollowPreset2_zelmar)

 public:
  float ZoomMulti = 1;

  // The action clock, trail share and strike timing are those both presets share.
  static constexpr float kTimeScale = 0.04f;
  static constexpr float kFirstSlowMotion = 3;
  static constexpr float kRunningSlowMotion = 10;
  static constexpr float kFieldOfView = 30;
  static constexpr float kStrikeFieldOfView = 40;
  static constexpr platform::Vec3 kFirstOffset{-1, 1, 0};
  static constexpr platform::Vec3 kRunningOffset{1, 0, 0};

  void Shoot(platform::SceneObject& bullet) override;
  void FirstDetected(platform::SceneObject& bullet, const platform::BulletTarget& target,
                     const platform::Vec3& point) override;
  void TargetDetected(platform::SceneObject& bullet, const platform::BulletTarget& target,
                      const platform::Vec3& point) override;
  void TargetHited(platform::SceneObject& bullet, const platform::BulletTarget& target,
                   const platform::Vec3& point) override;
};
