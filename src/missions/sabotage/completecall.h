#pragma once

#include "platform/core/Component.h"

// Brought on at a mission's end: it hides the interface it is given and completes the level.
class completecall : public platform::Component {
  SNIPER_COMPONENT(completecall)

 public:
  platform::Ref<platform::SceneObject> ui;
  int timer = 3;

 protected:
  void OnActivate() override;
};
