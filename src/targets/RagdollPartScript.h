#pragma once

#include "platform/core/Component.h"
#include "platform/physics/Physics.h"

class StairDismount;

// On every limb of a ragdoll with a StairDismount: a hard knock against something outside the
// body earns points.
class RagdollPartScript : public platform::Component {
  SNIPER_COMPONENT(RagdollPartScript)

 public:
  platform::Ref<StairDismount> mainScript;

  static constexpr float kScoringSpeed = 4;
  static constexpr int kPointsPerSpeed = 100;

 protected:
  void OnCollisionEnter(const platform::Collision& collision) override;
};
