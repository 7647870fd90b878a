/*
 * Walks objects along a looped list of waypoints through stateless functions, and supplies an
 * animal that takes one such step each frame. Step repairs the index, turns, advances on arrival
 * and then moves. The caller owns the route and the index, so several walkers can use the same
 * functions independently.
 */
#include "targets/animalMove.h"

#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "targets/PlayAnimationScript.h"

using platform::Ref;
using platform::SceneObject;
using platform::Transform;

namespace waypoint_walk {

SceneObject* Target(const Route& route, int current) {
  // Null stands both for an index out of range and for an empty slot, so callers need a single
  // test.
  if (current < 0 || static_cast<size_t>(current) >= route.size()) return nullptr;
  return route[static_cast<size_t>(current)].get();
}

bool Turn(Transform& walker, const Route& route, int current) {
  SceneObject* waypoint = Target(route, current);
  if (!waypoint) return false;
  walker.LookAt(waypoint->transform().position());
  return true;
}

bool Arrived(const Transform& walker, const Route& route, int current) {
  SceneObject* waypoint = Target(route, current);
  return waypoint && platform::Vec3::Distance(walker.position(), waypoint->transform().position()) <
                         kArriveDistance;
}

void KeepInRoute(const Route& route, int& current) {
  // Index 5 in a route of 3 becomes 0; an empty route also gives 0, which Target then rejects.
  if (current < 0 || static_cast<size_t>(current) >= route.size()) current = 0;
}

int Next(const Route& route, int current) {
  const int next = current + 1;
  // In a route of 4, index 2 gives 3 and index 3 gives 0.
  return next >= static_cast<int>(route.size()) || next < 0 ? 0 : next;
}

void Forward(Transform& walker, float speed, float dt) {
  walker.Translate(platform::Vec3::Forward() * (speed * dt), platform::Space::kSelf);
}

void Step(Transform& walker, const Route& route, int& current, float speed, float dt) {
  KeepInRoute(route, current);
  // An empty slot stops the walker here, before the index can advance, so it waits at that slot
  // rather than skipping it.
  if (!Turn(walker, route, current)) return;
  // The heading was set before the advance, so this step still goes toward the old waypoint and
  // the turn comes with the next one.
  if (Arrived(walker, route, current)) current = Next(route, current);
  Forward(walker, speed, dt);
}

void SetOff(platform::Component& runner, Route& route, const std::string& runState) {
  constexpr float kRunBlend = 0.3f;
  if (auto* clips = runner.GetComponent<platform::Animation>()) clips->CrossFade(runState);
  if (auto* states = runner.GetComponent<platform::Animator>())
    states->CrossFade(runState, kRunBlend);
  // Looks at the first slot alone: an empty route gains the path object as its single point, a
  // null first slot is filled with it, and later slots stay as they are.
  if (route.empty() || !route.front()) {
    if (platform::SceneObject* path = runner.scene().FindWithTag("path")) {
      if (route.empty())
        route.emplace_back(path);
      else
        route.front() = path;
    }
  }
  if (auto* idle = runner.GetComponent<PlayAnimationScript>()) idle->SetEnabled(false);
}

}  // namespace waypoint_walk

SNIPER_COMPONENT_TYPE(animalMove, platform::Component) {
  SNIPER_FIELD(Waypoints);
  SNIPER_FIELD(currentWaypoint);
  SNIPER_FIELD(Speed);
  SNIPER_FIELD(animation_name_walking);
  SNIPER_FIELD(attack_anim);
  SNIPER_METHOD(attack);
}

void animalMove::OnFirstFrame() {
  if (auto* clips = GetComponent<platform::Animation>()) clips->CrossFade(animation_name_walking);
}

void animalMove::OnFrame() {
  waypoint_walk::Step(transform(), Waypoints, currentWaypoint, Speed, time().DeltaTime());
}

void animalMove::attack() {
  if (auto* clips = GetComponent<platform::Animation>()) clips->CrossFade(attack_anim);
}
