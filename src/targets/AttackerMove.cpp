#include "targets/AttackerMove.h"

#include "platform/anim/Animation.h"
#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "targets/DinoInPlayerAreaChecker.h"
#include "targets/PlayAnimationScript.h"
#include "targets/animalMove.h"

SNIPER_COMPONENT_TYPE(AttackerMove, platform::Component) {
  t.Field("Waypoints", &AttackerMove::Waypoints);
  t.Field("currentWaypoint", &AttackerMove::currentWaypoint);
  t.Field("Speed", &AttackerMove::Speed);
  t.Field("animation_name_walking", &AttackerMove::animation_name_walking);
  t.Field("attack_anim", &AttackerMove::attack_anim);
  t.Field("isdead", &AttackerMove::isdead);
  t.Field("test", &AttackerMove::test);
  t.Field("distanceCheckBool", &AttackerMove::distanceCheckBool);
  t.Field("delaySec", &AttackerMove::delaySec);
  t.Field("dE", &AttackerMove::dE);
  t.Method("attack", &AttackerMove::attack);
}

void AttackerMove::OnActivate() {
  dE = scene().FindObjectOfType<DinoInPlayerAreaChecker>();
  test = true;
  distanceCheckBool = false;
  // The charge replaces the idle animation.
  waypoint_walk::SetOff(*this, Waypoints, animation_name_walking);
}

void AttackerMove::OnFrame() {
  if (isdead) return;
  // A route edited down below the index starts over; without any waypoint the dinosaur waits.
  if (!waypoint_walk::Target(Waypoints, currentWaypoint) && currentWaypoint != 0 &&
      waypoint_walk::Target(Waypoints, 0))
    currentWaypoint = 0;
  if (!waypoint_walk::Target(Waypoints, currentWaypoint)) return;
  if (test) waypoint_walk::Turn(transform(), Waypoints, currentWaypoint);
  if (waypoint_walk::Arrived(transform(), Waypoints, currentWaypoint))
    currentWaypoint = waypoint_walk::Next(Waypoints, currentWaypoint);
  // Backing off keeps the dinosaur facing the player.
  waypoint_walk::Forward(transform(), test ? Speed : -Speed, time().DeltaTime());
}

void AttackerMove::attack() {
  if (auto* clips = GetComponent<platform::Animation>()) clips->CrossFade(attack_anim);
}
