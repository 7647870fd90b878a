#pragma once

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

// A trigger beside a car door: the button for getting in shows while the door is within reach.
class carenter : public platform::Component {
  SNIPER_COMPONENT(carenter)

 public:
  platform::Ref<platform::SceneObject> car_enterBut;

 protected:
  void OnTriggerStay(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;
};
