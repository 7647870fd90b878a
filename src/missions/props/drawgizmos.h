#pragma once

#include "platform/core/Component.h"

// A level designer's marker: a yellow ball where it stands and a line to its target, drawn
// only under the renderer's debug-draw switch.
class drawgizmos : public platform::Component {
  SNIPER_COMPONENT(drawgizmos)

 public:
  platform::Ref<platform::SceneObject> target;

  static constexpr float kRadius = 0.5f;

 protected:
  void OnFirstFrame() override;
  void OnLateFrame() override;

 private:
  platform::Ref<platform::SceneObject> marker_;
};
