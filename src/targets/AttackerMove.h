#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

class DinoInPlayerAreaChecker;

// The charge of an attacking dinosaur, on its root: switched on by its first rifle hit, it runs
// its path toward the player (facing the next point) or, once a waypoint volume has turned it
// back, backs away without turning. The player-area volume and the recoil pause set its speed.
class AttackerMove : public platform::Component {
  SNIPER_COMPONENT(AttackerMove)

 public:
  std::vector<platform::Ref<platform::SceneObject>> Waypoints;
  int currentWaypoint = 0;
  float Speed = 0;
  std::string animation_name_walking;
  std::string attack_anim;
  bool isdead = false;
  // True: face the current waypoint and run forward; false: back away without turning.
  bool test = true;
  bool distanceCheckBool = false;
  float delaySec = 0;
  platform::Ref<DinoInPlayerAreaChecker> dE;

  // Animation event of the attack clip.
  void attack();

  // The run state blends in over this share of its own length.

 protected:
  void OnActivate() override;
  void OnFrame() override;
};
