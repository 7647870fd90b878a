/*
 * Adds speed to the turn about Y each frame, unscaled by frame time.
 */
#include "missions/props/zindex.h"

#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

SNIPER_COMPONENT_TYPE(zindex, platform::Component) {
  SNIPER_FIELD(speed);
}

void zindex::OnFrame() {
  transform().Rotate(platform::Vec3{0, speed, 0});
}
