#pragma once

#include "platform/core/Component.h"

// A waypoint volume near the player: a charging dinosaur that runs into it backs away.
class WaypointTriggerChecker : public platform::Component {
  SNIPER_COMPONENT(WaypointTriggerChecker)

 protected:
  void OnTriggerEnter(platform::Collider& other) override;
};
