#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

// On a human target that must not be killed in sight: who can see it right now.
class WatchedBy : public platform::Component {
  SNIPER_COMPONENT(WatchedBy)

 public:
  // The fixed watchers.
  std::vector<platform::Ref<platform::SceneObject>> watchedBy;
  // Someone stands inside this target's trigger volume.
  bool allowWatchedBy = false;
  // Patrols standing at their watching waypoint for this target.
  std::vector<platform::Ref<platform::SceneObject>> watchedByPatrol;
};
