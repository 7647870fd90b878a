/*
 * Moves and spins the object in its own space on each physics step, with separate time-scale
 * conditions for the two motions.
 */
#include "targets/MoveMe.h"

#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

SNIPER_COMPONENT_TYPE(MoveMe, platform::Component) {
  SNIPER_FIELD(translate);
  SNIPER_FIELD(direction);
  SNIPER_FIELD(translation);
  SNIPER_FIELD(rotate);
  SNIPER_FIELD(rotation);
  SNIPER_FIELD(shellanimator);
}

void MoveMe::OnActivate() {
  if (shellanimator) shellanimator->SetEnabled(false);
}

void MoveMe::OnPhysicsStep() {
  const float step = time().DeltaTime();
  const float scale = time().TimeScale();
  // Any scale other than exactly 1 stops the travel; `direction` multiplies z alone, so -1
  // reverses that axis and leaves x and y.
  if (translate && scale == 1.0f)
    transform().Translate(
        {translation.x * step, translation.y * step, translation.z * direction * step},
        platform::Space::kSelf);
  // Divided by the time scale so that the spin keeps its real-time rate in slow motion.
  if (rotate && scale > 0) transform().Rotate(rotation * (step / scale), platform::Space::kSelf);
}
