/*
 * Advances the object along its world-space forward direction by moveSpeed times the frame time,
 * so its pace does not depend on the frame rate.
 */
#include "missions/vehicles/HelicopterMove.h"

#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

SNIPER_COMPONENT_TYPE(HelicopterMove, platform::Component) {
  SNIPER_FIELD(moveSpeed);
}

void HelicopterMove::OnFrame() {
  transform().Translate(
      transform().forward() * (static_cast<float>(moveSpeed) * time().DeltaTime()),
      platform::Space::kWorld);
}
