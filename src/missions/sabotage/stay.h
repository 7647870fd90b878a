#pragma once

#include "platform/core/Component.h"

// The allowed area of a flying or driving mission: the player who leaves it crashes.
class stay : public platform::Component {
  SNIPER_COMPONENT(stay)

 public:
  platform::Ref<platform::SceneObject> textShow;

 protected:
  void OnTriggerExit(platform::Collider& other) override;
};
