#pragma once

#include "platform/core/Component.h"

// The menu scene's controller. The menu itself arrives with the front end; the values it
// hands to the gameplay scenes live here already.
class MainMenuController : public platform::Component {
  SNIPER_COMPONENT(MainMenuController)

 public:
  /// The play mode of the level to load (a GameManager::LevelType value).
  static int modeType;
  /// Return to the menu straight onto mode selection.
  static bool showModeSelection;
  static platform::Ref<MainMenuController> instance;

 protected:
  void OnCreate() override { instance = this; }
};
