#pragma once

#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

// The runner of a provoked or alarmed animal, or of a scripted vehicle: switched on, it runs
// its path until the animal dies.
class carmove : public platform::Component {
  SNIPER_COMPONENT(carmove)

 public:
  std::vector<platform::Ref<platform::SceneObject>> Waypoints;
  int currentWaypoint = 0;
  float Speed = 0;
  std::string animation_name_walking;
  std::string attack_anim;
  bool isdead = false;

  // Animation event.
  void attack();

 protected:
  void OnActivate() override;
  void OnFrame() override;
};
