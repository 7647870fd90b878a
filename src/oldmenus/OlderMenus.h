#pragma once

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

// The way to the older menus kept in the game: a panel on the main menu that lists them, each
// opening its own scene, and on those scenes the way back to the game's menu.
class OlderMenus : public platform::Component {
  SNIPER_COMPONENT(OlderMenus)

 public:
  platform::Ref<platform::SceneObject> panel;

  void ShowOlderMenus();
  void HideOlderMenus();
  /// Loads the scene of `buildIndex`: one of the older menus, or 0, the game's menu.
  void OpenOlderMenu(int buildIndex);
};
