#pragma once

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

// On a panel of the level: its button appears only 1.5 seconds of game time after each
// showing, so a hasty tap cannot skip it, and its challenge text shows in the challenge mode
// alone.
class EnableOrDisable : public platform::Component {
  SNIPER_COMPONENT(EnableOrDisable)

 public:
  static constexpr float kButtonDelay = 1.5f;

  platform::Ref<platform::SceneObject> button;
  platform::Ref<platform::SceneObject> challengeModeText;

  platform::Sequence EnableButton();

 protected:
  void OnActivate() override;
  void OnDeactivate() override;
};
