/*
 * Logs whatever enters the volume, then clears `test` on the charge mover if the collider counts
 * as a dinosaur.
 */
#include "targets/WaypointTriggerChecker.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "targets/AttackerMove.h"
#include "targets/DinoInPlayerAreaChecker.h"

SNIPER_COMPONENT_TYPE(WaypointTriggerChecker, platform::Component) {}

void WaypointTriggerChecker::OnTriggerEnter(platform::Collider& other) {
  // Null for a collider at the top of its hierarchy, in which case an empty name is logged.
  const platform::Transform* parent = other.transform().parent();
  platform::Log::Line("Waypoint collider entered");
  platform::Log::Line("Waypoint collider parent name " +
                      (parent ? parent->object().name() : std::string()));
  platform::Log::Line("Waypoint collider checked");
  if (!DinoInPlayerAreaChecker::Counts(other)) return;
  if (auto* mover = other.object().GetComponentInParent<AttackerMove>()) mover->test = false;
}
