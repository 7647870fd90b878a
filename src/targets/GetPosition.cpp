/*
 * Records the charge's start point once: the first accepted trigger entry stores the dinosaur's z
 * plus 3, and `count` then blocks later entries.
 */
#include "targets/GetPosition.h"

#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"
#include "targets/AttackerMove.h"
#include "targets/DinoInPlayerAreaChecker.h"

SNIPER_COMPONENT_TYPE(GetPosition, platform::Component) {
  SNIPER_FIELD(dino);
  SNIPER_FIELD(startPos);
  SNIPER_FIELD(count);
}

float GetPosition::StartPositionDino() {
  // With `dino` at z 12 this stores 15; with `dino` null the last stored value is returned
  // unchanged.
  if (dino) startPos = dino->transform().position().z + kAhead;
  return startPos;
}

platform::Vec3 GetPosition::EndPositionOfDino() const {
  return dino ? dino->transform().position() : platform::Vec3{};
}

void GetPosition::OnTriggerEnter(platform::Collider& other) {
  if (!scene().FindObjectOfType<AttackerMove>() || !DinoInPlayerAreaChecker::Counts(other)) return;
  // Only the first run through marks the charge start.
  if (count != 0) return;
  StartPositionDino();
  count = 1;
}
