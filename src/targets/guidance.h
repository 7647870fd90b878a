#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

// A prisoner: each time it is set walking it goes to its next waypoint and stands there.
class guidance : public platform::Component {
  SNIPER_COMPONENT(guidance)

 public:
  std::vector<platform::Ref<platform::SceneObject>> Waypoints;
  int currentWaypoint = 0;
  bool isRoam = false;
  float Speed = 0;

 protected:
  void OnFrame() override;
};
