/*
 * Walks the object towards its current waypoint while isRoam is set and holds it in Idle
 * otherwise. Arriving clears isRoam and advances currentWaypoint, so the next release leads to the
 * following waypoint.
 */
#include "targets/guidance.h"

#include "platform/anim/Animation.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
#include "targets/animalMove.h"

SNIPER_COMPONENT_TYPE(guidance, platform::Component) {
  SNIPER_FIELD(Waypoints);
  SNIPER_FIELD(currentWaypoint);
  SNIPER_FIELD(isRoam);
  SNIPER_FIELD(Speed);
}

void guidance::OnFrame() {
  auto* states = object().GetComponentInChildren<platform::Animator>();
  if (!isRoam) {
    if (states && states->currentState() != "Idle") states->Play("Idle");
    return;
  }
  if (states && states->currentState() != "Walk") states->Play("Walk");
  // The index is public and registered as a field, so it goes through KeepInRoute before Turn and
  // Arrived use it.
  waypoint_walk::KeepInRoute(Waypoints, currentWaypoint);
  if (!waypoint_walk::Turn(transform(), Waypoints, currentWaypoint)) return;
  // Freed, the prisoner goes on to the next waypoint and waits there for the next release.
  if (waypoint_walk::Arrived(transform(), Waypoints, currentWaypoint)) {
    isRoam = false;
    currentWaypoint = waypoint_walk::Next(Waypoints, currentWaypoint);
  }
  // The arrival frame still takes this step; standing begins on the next frame.
  waypoint_walk::Forward(transform(), Speed, time().DeltaTime());
}
