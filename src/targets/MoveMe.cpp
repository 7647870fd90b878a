#include "targets/MoveMe.h"

#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

SNIPER_COMPONENT_TYPE(MoveMe, platform::Component) {
  t.Field("translate", &MoveMe::translate);
  t.Field("direction", &MoveMe::direction);
  t.Field("translation", &MoveMe::translation);
  t.Field("rotate", &MoveMe::rotate);
  t.Field("rotation", &MoveMe::rotation);
  t.Field("shellanimator", &MoveMe::shellanimator);
}

void MoveMe::OnActivate() {
  if (shellanimator) shellanimator->SetEnabled(false);
}

void MoveMe::OnPhysicsStep() {
  const float step = time().DeltaTime();
  const float scale = time().TimeScale();
  if (translate && scale == 1.0f)
    transform().Translate(
        {translation.x * step, translation.y * step, translation.z * direction * step},
        platform::Space::kSelf);
  // Divided by the time scale so that the spin keeps its real-time rate in slow motion.
  if (rotate && scale > 0) transform().Rotate(rotation * (step / scale), platform::Space::kSelf);
}
