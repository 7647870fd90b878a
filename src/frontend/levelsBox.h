#pragma once

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

// A level map whose buttons appear once the map itself has arrived: hidden each time the map
// shows, placed and shown by EnableLevels.
class levelsBox : public platform::Component {
  SNIPER_COMPONENT(levelsBox)

 public:
  platform::Ref<platform::SceneObject> levels;

  void EnableLevels();

 protected:
  void OnActivate() override;
};
