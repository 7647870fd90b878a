/*
 * Converts a limb's hard impacts into points on the score held by `mainScript`.
 */
#include "targets/RagdollPartScript.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "targets/StairDismount.h"

SNIPER_COMPONENT_TYPE(RagdollPartScript, platform::Component) {
  SNIPER_FIELD(mainScript);
}

void RagdollPartScript::OnCollisionEnter(const platform::Collision& collision) {
  if (!mainScript || !collision.collider) return;
  // Limbs knocking against each other earn nothing.
  if (collision.collider->transform().root() == transform().root()) return;
  const float speed = collision.relativeVelocity.Length();
  // The threshold is strict and tested before rounding: 4.0 earns nothing, 4.4 earns 400 and 4.6
  // earns 500.
  if (speed > kScoringSpeed)
    mainScript->score += static_cast<int>(std::lround(speed)) * kPointsPerSpeed;
}
