#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"

// On a human target's root: the killing shot throws the struck limb of the ragdoll along the
// bullet's line, and the limbs' collisions add up points.
class StairDismount : public platform::Component {
  SNIPER_COMPONENT(StairDismount)

 public:
  float impactEndTime = 0;
  platform::Ref<platform::Rigidbody> impactTarget;
  platform::Vec3 impact;
  int score = 0;
  platform::Ref<platform::SceneObject> scoreTextTemplate;
  // Development aid: the space key brings the body back to its animation. Space fires the
  // rifle in play, so it stays off unless a test scene switches it on.
  bool spaceKeyRestores = false;

  // The killing shot's cast, from `pos` along `dir`: the limb it finds takes the impact.
  void RagdollHit(const platform::Vec3& pos, const platform::Vec3& dir);

  static constexpr float kImpactStrength = 2;
  static constexpr float kImpactDuration = 0.25f;

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnPhysicsStep() override;
};
