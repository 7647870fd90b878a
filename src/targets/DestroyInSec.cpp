/*
 * Schedules its object's removal once, five seconds after its first frame.
 */
#include "targets/DestroyInSec.h"

#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"

SNIPER_COMPONENT_TYPE(DestroyInSec, platform::Component) {}

void DestroyInSec::OnFirstFrame() {
  scene().Destroy(&object(), kLifeTime);
}
