#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

class GameManager;

// The gameplay scene's heads-up display and button handler. It reads the level number at
// creation, so the level manager can set the level up on the first frame.
class UIController : public platform::Component {
  SNIPER_COMPONENT(UIController)

 public:
  platform::Ref<platform::SceneObject> Canvas;
  platform::Ref<platform::SceneObject> showCamUI;
  platform::Ref<platform::SceneObject> OnFootUI;
  platform::Ref<platform::SceneObject> DriveMobUI;
  platform::Ref<platform::SceneObject> ScopeTexture;
  platform::Ref<platform::SceneObject> headHitHint;
  platform::Ref<platform::SceneObject> noScopeHint;
  platform::Ref<platform::SceneObject> InGameUI;
  platform::Ref<platform::SceneObject> PauseUI;
  platform::Ref<platform::SceneObject> LevelCompleteP;
  platform::Ref<platform::SceneObject> LevelFailedP;
  platform::Ref<platform::SceneObject> loadingPanel;
  platform::Ref<platform::SceneObject> gunUnlockedPanel;
  platform::Ref<platform::SceneObject> EnemyAlertedText;
  int currentScenePart = 1;
  int MaxSceneOne = 1;
  bool gameui = true;
  int leveltoload = 1;
  platform::Ref<platform::Text> gameplayTimerText;
  platform::Ref<platform::SceneObject> timerBg;
  platform::Ref<platform::SceneObject> BriefPanel;
  platform::Ref<platform::SceneObject> objectiveObject;
  bool betweenScope = false;
  bool scopeActive = false;

  static platform::Ref<UIController> instance;
  /// A pause or result panel is up.
  static bool isPause;
  /// Set when the level is set up and by the start button; aiming waits for it.
  static bool gamestart;

  /// Shows the challenge timer's background.
  void EnableChallangeBrief();

 protected:
  void OnCreate() override;
};
