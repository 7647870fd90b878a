#pragma once

#include "platform/core/Component.h"

// Moves itself under another object as the scene starts, and goes 3 seconds later.
class MakeChildOf : public platform::Component {
  SNIPER_COMPONENT(MakeChildOf)

 public:
  platform::Ref<platform::SceneObject> g;

  static constexpr float kLifeTime = 3;

 protected:
  void OnFirstFrame() override;
};
