/*
 * Runs an object along its waypoints: activation prepares the animation and route through SetOff,
 * then each frame takes one Step until `isdead` is set.
 */
#include "targets/carmove.h"

#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "targets/PlayAnimationScript.h"
#include "targets/animalMove.h"

SNIPER_COMPONENT_TYPE(carmove, platform::Component) {
  SNIPER_FIELD(Waypoints);
  SNIPER_FIELD(currentWaypoint);
  SNIPER_FIELD(Speed);
  SNIPER_FIELD(animation_name_walking);
  SNIPER_FIELD(attack_anim);
  SNIPER_FIELD(isdead);
  SNIPER_METHOD(attack);
}

void carmove::OnActivate() {
  // Leaves `currentWaypoint` as it was, so a runner switched on again carries on from the waypoint
  // it had reached.
  waypoint_walk::SetOff(*this, Waypoints, animation_name_walking);
}

void carmove::OnFrame() {
  if (isdead) return;
  waypoint_walk::Step(transform(), Waypoints, currentWaypoint, Speed, time().DeltaTime());
}

void carmove::attack() {
  if (auto* clips = GetComponent<platform::Animation>()) clips->CrossFade(attack_anim);
}
