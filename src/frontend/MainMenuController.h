#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/IRewardedVideoListener.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/TweenComponents.h"
#include "platform/ui/Text.h"

// The menu scene's controller: the main menu, the gun screen, the mode screen and one level
// map per mode, and the faded transitions between them. While a transition runs, further
// navigation taps are dropped. It also keeps the coin text, asks for the menu's ads, opens the
// store pages, starts the chosen level and quits the game, and pays the free coins of a
// rewarded video watched to the end.
class MainMenuController : public platform::Component, public IRewardedVideoListener {
  SNIPER_COMPONENT(MainMenuController)

 public:
  // What a rewarded video watched to the end pays.
  static constexpr int kFreeCoins = 500;
  // Seconds the loading splash shows before the gameplay scene loads.
  static constexpr float kLoadingSeconds = 3;

  platform::Ref<platform::SceneObject> loadingSplash;
  std::shared_ptr<platform::AudioClip> clickSound;
  std::shared_ptr<platform::AudioClip> woshSound;
  int levelToLoad = 0;
  int maxUnlockedLevels = 0;
  int levelUnlockedSafari = 0;
  int levelsUnlockedChallange = 0;
  int levelsUnlockedProMode = 0;
  platform::Ref<platform::SceneObject> mainMenuPanel;
  platform::Ref<platform::SceneObject> gunSelectionPanel;
  platform::Ref<platform::SceneObject> levelSelectPanel;
  platform::Ref<platform::SceneObject> levelSelectionSafari;
  platform::Ref<platform::SceneObject> levelSectionChallange;
  platform::Ref<platform::SceneObject> levelSectionProMode;
  platform::Ref<platform::SceneObject> ModeSelectionPanel;
  platform::Ref<platform::SceneObject> rewardCompletePanel;
  std::vector<platform::Ref<platform::SceneObject>> levels;
  std::vector<platform::Ref<platform::SceneObject>> levels_jeepSafari;
  std::vector<platform::Ref<platform::SceneObject>> levels_Challange;
  std::vector<platform::Ref<platform::SceneObject>> levels_ProMode;
  int MapOneParts = 0;
  platform::Ref<platform::TweenElement> fadePanel;
  platform::Ref<platform::SceneObject> gunselection;
  platform::Ref<platform::SceneObject> gunselectioncanvas;
  platform::Ref<platform::SceneObject> statusBar;
  platform::Ref<platform::Text> coins;
  std::vector<platform::Ref<platform::TweenElement>> mainmenuButtonsTween;
  platform::Ref<platform::AudioSource> audioSource;
  platform::Ref<platform::SceneObject> gunCamera;
  bool inTWeen = false;
  int sceneLoader = 0;
  // The store pages `More` and `Rate` open.
  std::string developerPage;
  std::string gamePage;

  /// The play mode of the level to load (a GameManager::LevelType value).
  static int modeType;
  /// Return to the menu straight onto mode selection.
  static bool showModeSelection;
  static platform::Ref<MainMenuController> instance;

  // Guarded transitions between the screens.
  void Play();
  void MMToModeSelection();
  void GunSelectionToModeSelection();
  void GunSelectionBack();
  void ModeSelectionBack();
  void ModeToLevelSection(int mode);
  void LevelselectionBack();
  // Instant switches.
  void BackToMM();
  void Gunselection();
  void MainButtonsTween();
  void PlayWoshSound();
  void CoinsUpdate();
  void More();
  void Rate();
  void Quit();
  void RewardClick();
  void RewardedVideoComplete() override;
  void RewardCompleteFreeCoins();
  // The level buttons and the start of play.
  void checkLevelbuttons();
  void clickbut(int level);
  void StartLevel();

  // The transitions' timed sequences.
  platform::Sequence OpenGunSelection();
  platform::Sequence MainMenuToModeSelection();
  platform::Sequence OpenLevelSelection(int mode);
  platform::Sequence ModetoGunSelection();
  platform::Sequence GSToModeSelec();
  platform::Sequence GunToMM();
  platform::Sequence LevelselectionToModeSelection();
  platform::Sequence ShowMainMenu();
  platform::Sequence MainMenuBanner();
  platform::Sequence StartGameTransition();
  platform::Sequence StartFreeRoamMode();

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  // Starts a guarded transition; false when one is running already.
  bool BeginTransition();
  // The fade's cover, its duration and its uncover, after `leadIn` seconds.
  platform::Sequence Fade(float leadIn);
  void PlayClick();
  void ShowLevelPanel(int mode);
  void HideLevelPanels();
  void LoadGameplayScene();
  void WriteChosenLevel();
  std::vector<platform::Ref<platform::SceneObject>>* LevelButtons(int mode);
};
