/*
 * On the first frame, puts the object under g, or at the root when g is null, and schedules its
 * destruction.
 */
#include "missions/props/MakeChildOf.h"

#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

SNIPER_COMPONENT_TYPE(MakeChildOf, platform::Component) {
  SNIPER_FIELD(g);
}

void MakeChildOf::OnFirstFrame() {
  transform().SetParent(g ? &g->transform() : nullptr);
  scene().Destroy(&object(), kLifeTime);
}
