#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

// The menu's loading screens: the start screen that shows its hints in turn and reveals the
// main menu after nine seconds, and the splash with random hints while a level loads. Coming
// back from a mode's last level it opens the mode screen at once instead.
class loading : public platform::Component {
  SNIPER_COMPONENT(loading)

 public:
  // How long the start screen stays, and the pace of its hints and of the splash's.
  static constexpr float kStartScreenSeconds = 9;
  static constexpr float kStartHintSeconds = 1.5f;
  static constexpr float kLoadHintSeconds = 0.5f;
  // Only the first four level-loading hints are ever drawn.
  static constexpr int kLoadHintsDrawn = 4;

  platform::Ref<platform::SceneObject> Mainmenu;
  platform::Ref<platform::SceneObject> ModeSelectionPanel;
  platform::Ref<platform::Text> startScreenText;
  platform::Ref<platform::Text> gameLoadScreenText;
  platform::Ref<platform::SceneObject> startTextObj;
  platform::Ref<platform::SceneObject> gameLoadTextObj;
  std::vector<std::string> textToShowStartScreenText;
  std::vector<std::string> textToShowGameLoadScreenText;
  int textTimer = 0;

  void GameTextLoader();
  platform::Sequence ActivatorGameLoader();
  platform::Sequence st();
  platform::Sequence StartScreenText();
  platform::Sequence GameLoadScreenText();

 protected:
  void OnFirstFrame() override;
};
