/*
 * Moves an attacking dinosaur along its waypoints until it is marked dead. EnemyDeath switches it
 * off on its first frame and on again after the first hit, and DinoInPlayerAreaChecker sets the
 * speed and `test`. A frame first settles on a usable waypoint, then turns, steps the index on
 * arrival and moves.
 */
#include "targets/AttackerMove.h"

#include "platform/anim/Animation.h"
#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "targets/DinoInPlayerAreaChecker.h"
#include "targets/PlayAnimationScript.h"
#include "targets/animalMove.h"

SNIPER_COMPONENT_TYPE(AttackerMove, platform::Component) {
  SNIPER_FIELD(Waypoints);
  SNIPER_FIELD(currentWaypoint);
  SNIPER_FIELD(Speed);
  SNIPER_FIELD(animation_name_walking);
  SNIPER_FIELD(attack_anim);
  SNIPER_FIELD(isdead);
  SNIPER_FIELD(test);
  SNIPER_FIELD(distanceCheckBool);
  SNIPER_FIELD(delaySec);
  SNIPER_FIELD(dE);
  SNIPER_METHOD(attack);
}

void AttackerMove::OnActivate() {
  dE = scene().FindObjectOfType<DinoInPlayerAreaChecker>();
  // A charge starts facing its path and running forward, whatever the scene stored here.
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
  // While backing off there is no turn, but arrival still advances the index, and a Speed of 6 is
  // passed on as -6.
  if (test) waypoint_walk::Turn(transform(), Waypoints, currentWaypoint);
  if (waypoint_walk::Arrived(transform(), Waypoints, currentWaypoint))
    currentWaypoint = waypoint_walk::Next(Waypoints, currentWaypoint);
  // Backing off keeps the dinosaur facing the player.
  waypoint_walk::Forward(transform(), test ? Speed : -Speed, time().DeltaTime());
}

void AttackerMove::attack() {
  if (auto* clips = GetComponent<platform::Animation>()) clips->CrossFade(attack_anim);
}
