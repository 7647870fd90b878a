#include "targets/carmove.h"

#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "targets/PlayAnimationScript.h"
#include "targets/animalMove.h"

SNIPER_COMPONENT_TYPE(carmove, platform::Component) {
  t.Field("Waypoints", &carmove::Waypoints);
  t.Field("currentWaypoint", &carmove::currentWaypoint);
  t.Field("Speed", &carmove::Speed);
  t.Field("animation_name_walking", &carmove::animation_name_walking);
  t.Field("attack_anim", &carmove::attack_anim);
  t.Field("isdead", &carmove::isdead);
  t.Method("attack", &carmove::attack);
}

void carmove::OnActivate() {
  waypoint_walk::SetOff(*this, Waypoints, animation_name_walking);
}

void carmove::OnFrame() {
  if (isdead) return;
  waypoint_walk::Step(transform(), Waypoints, currentWaypoint, Speed, time().DeltaTime());
}

void carmove::attack() {
  if (auto* clips = GetComponent<platform::Animation>()) clips->CrossFade(attack_anim);
}
