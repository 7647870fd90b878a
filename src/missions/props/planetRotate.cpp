/*
 * Turns the object about Y and Z by factor times speed times frame time; a factor of 10 at speed
 * 0.1 adds up to 1 per second.
 */
#include "missions/props/planetRotate.h"

#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

SNIPER_COMPONENT_TYPE(planetRotate, platform::Component) {
  SNIPER_FIELD(rotateFactorZ);
  SNIPER_FIELD(rotateFactorY);
  SNIPER_FIELD(speed);
}

void planetRotate::OnFrame() {
  const float dt = time().DeltaTime();
  transform().Rotate(platform::Vec3{0, rotateFactorY * speed * dt,
                                    speed * static_cast<float>(rotateFactorZ) * dt});
}
