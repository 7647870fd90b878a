#pragma once

#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

// The step every path follower shares: look at the current waypoint, take the next one when
// close, and walk forward along its own axis.
namespace waypoint_walk {

constexpr float kArriveDistance = 0.5f;

using Route = std::vector<platform::Ref<platform::SceneObject>>;

// The waypoint at `current`, or null when the route has no live entry there.
platform::SceneObject* Target(const Route& route, int current);
// Turns `walker` toward the waypoint at `current`; false when there is none.
bool Turn(platform::Transform& walker, const Route& route, int current);
bool Arrived(const platform::Transform& walker, const Route& route, int current);
// A route edited down below the index starts over rather than standing still for good.
void KeepInRoute(const Route& route, int& current);
// The index after `current`, back to 0 after the last entry.
int Next(const Route& route, int current);
// Forward by `speed` x `dt` along the walker's own axis.
void Forward(platform::Transform& walker, float speed, float dt);
// The whole step: turn, advance when close, walk. Nothing happens without a waypoint.
void Step(platform::Transform& walker, const Route& route, int& current, float speed, float dt);
// A runner setting off: its run clip and animator state (blended over 0.3 of the state), the
// scene's common path (tagged "path") for a route without a first point, and no idle animation.
void SetOff(platform::Component& runner, Route& route, const std::string& runState);

}  // namespace waypoint_walk

// An animal walking its looped path.
class animalMove : public platform::Component {
  SNIPER_COMPONENT(animalMove)

 public:
  std::vector<platform::Ref<platform::SceneObject>> Waypoints;
  int currentWaypoint = 0;
  float Speed = 0;
  std::string animation_name_walking;
  std::string attack_anim;

  // Animation event.
  void attack();

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
};
