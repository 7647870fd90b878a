#include "targets/StairDismount.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/kits/Ragdoll.h"
#include "targets/Enemy.h"
#include "targets/RagdollPartScript.h"

using platform::Vec3;

SNIPER_COMPONENT_TYPE(StairDismount, platform::Component) {
  SNIPER_FIELD(impactEndTime);
  SNIPER_FIELD(impactTarget);
  SNIPER_FIELD(impact);
  SNIPER_FIELD(score);
  SNIPER_FIELD(scoreTextTemplate);
  SNIPER_FIELD(spaceKeyRestores);
}

void StairDismount::OnFirstFrame() {
  for (platform::Rigidbody* limb : object().GetComponentsInChildren<platform::Rigidbody>(true))
    limb->object().AddComponent<RagdollPartScript>()->mainScript = this;
}

void StairDismount::RagdollHit(const Vec3& pos, const Vec3& dir) {
  if (auto* controller = GetComponent<platform::CharacterController>())
    controller->SetEnabled(false);
  if (auto* walker = GetComponent<Enemy>()) walker->Speed = 0;
  platform::RaycastHit hit;
  if (!platform::Physics::Raycast(scene(), pos, dir, &hit)) return;
  platform::Rigidbody* limb = hit.rigidbody();
  if (!limb) return;
  if (auto* ragdoll = GetComponent<platform::Ragdoll>()) ragdoll->SetRagdoll(true);
  impactTarget = limb;
  impact = dir * kImpactStrength;
  impactEndTime = static_cast<float>(time().ScaledTime()) + kImpactDuration;
}

// The push is `impact` for every 0.02 s of game time, given as a steady acceleration. A push
// once a frame would throw the body hundreds of units a second when the kill is watched by the
// bullet camera, whose slow motion stretches the quarter second over hundreds of frames and
// physics steps; this way the throw is the same at full speed and in slow motion.
void StairDismount::OnPhysicsStep() {
  if (impactTarget && time().ScaledTime() < impactEndTime)
    impactTarget->AddForce(impact / platform::Time::kDefaultFixedStep,
                           platform::ForceMode::kAcceleration);
}

void StairDismount::OnFrame() {
  if (!spaceKeyRestores) return;
  const platform::Input* input = scene().engine().input();
  if (input && input->GetKeyDown(platform::Key::kSpace))
    if (auto* ragdoll = GetComponent<platform::Ragdoll>()) ragdoll->SetRagdoll(false);
}
