/*
 * Moves the player between the menu screens, pays out reward coins and loads the gameplay scene. A
 * navigation handler claims inTWeen, starts a sequence by name, and that sequence swaps panels
 * once the fade covers the screen, then clears the flag. Picking a mode stores modeType, which
 * later selects the button list clickbut works on; the chosen level goes into the preferences just
 * before the scene load is requested. Coins and unlocked levels are read from the same
 * preferences, and ad calls are skipped when there is no ad manager.
 */
#include "frontend/MainMenuController.h"

#include "ads/AdsManager.h"
#include "frontend/StorePage.h"
#include "frontend/loading.h"
#include "level/GameManager.h"
#include "level/PrefsKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"

using platform::Ref;
using platform::SceneObject;

// Static, so the chosen mode outlives this component and the scene change into gameplay.
int MainMenuController::modeType = 0;
bool MainMenuController::showModeSelection = false;
platform::Ref<MainMenuController> MainMenuController::instance;

SNIPER_COMPONENT_TYPE(MainMenuController, platform::Component) {
  SNIPER_FIELD(loadingSplash);
  SNIPER_FIELD(clickSound);
  SNIPER_FIELD(woshSound);
  SNIPER_FIELD(levelToLoad);
  SNIPER_FIELD(maxUnlockedLevels);
  SNIPER_FIELD(levelUnlockedSafari);
  SNIPER_FIELD(levelsUnlockedChallange);
  SNIPER_FIELD(levelsUnlockedProMode);
  SNIPER_FIELD(mainMenuPanel);
  SNIPER_FIELD(gunSelectionPanel);
  SNIPER_FIELD(levelSelectPanel);
  SNIPER_FIELD(levelSelectionSafari);
  SNIPER_FIELD(levelSectionChallange);
  SNIPER_FIELD(levelSectionProMode);
  SNIPER_FIELD(ModeSelectionPanel);
  SNIPER_FIELD(rewardCompletePanel);
  SNIPER_FIELD(levels);
  SNIPER_FIELD(levels_jeepSafari);
  SNIPER_FIELD(levels_Challange);
  SNIPER_FIELD(levels_ProMode);
  SNIPER_FIELD(MapOneParts);
  SNIPER_FIELD(fadePanel);
  SNIPER_FIELD(gunselection);
  SNIPER_FIELD(gunselectioncanvas);
  SNIPER_FIELD(statusBar);
  SNIPER_FIELD(coins);
  SNIPER_FIELD(mainmenuButtonsTween);
  SNIPER_FIELD(audioSource);
  SNIPER_FIELD(gunCamera);
  SNIPER_FIELD(inTWeen);
  SNIPER_FIELD(sceneLoader);
  SNIPER_FIELD(developerPage);
  SNIPER_FIELD(gamePage);
  // Sequences are started by name, so renaming one means changing the string at its StartSequence
  // call as well as its entry here.
  SNIPER_METHOD(Play);
  SNIPER_METHOD(MMToModeSelection);
  SNIPER_METHOD(GunSelectionToModeSelection);
  SNIPER_METHOD(GunSelectionBack);
  SNIPER_METHOD(ModeSelectionBack);
  SNIPER_METHOD(ModeToLevelSection);
  SNIPER_METHOD(LevelselectionBack);
  SNIPER_METHOD(BackToMM);
  SNIPER_METHOD(Gunselection);
  SNIPER_METHOD(MainButtonsTween);
  SNIPER_METHOD(PlayWoshSound);
  SNIPER_METHOD(CoinsUpdate);
  SNIPER_METHOD(More);
  SNIPER_METHOD(Rate);
  SNIPER_METHOD(Quit);
  SNIPER_METHOD(RewardClick);
  SNIPER_METHOD(RewardedVideoComplete);
  SNIPER_METHOD(RewardCompleteFreeCoins);
  SNIPER_METHOD(checkLevelbuttons);
  SNIPER_METHOD(clickbut);
  SNIPER_METHOD(StartLevel);
  SNIPER_METHOD(OpenGunSelection);
  SNIPER_METHOD(MainMenuToModeSelection);
  SNIPER_METHOD(OpenLevelSelection);
  SNIPER_METHOD(ModetoGunSelection);
  SNIPER_METHOD(GSToModeSelec);
  SNIPER_METHOD(GunToMM);
  SNIPER_METHOD(LevelselectionToModeSelection);
  SNIPER_METHOD(ShowMainMenu);
  SNIPER_METHOD(MainMenuBanner);
  SNIPER_METHOD(StartGameTransition);
  SNIPER_METHOD(StartFreeRoamMode);
}

namespace {

using Mode = GameManager::LevelType;

void SetActive(const Ref<SceneObject>& o, bool active) {
  if (o) o->SetActive(active);
}

// Opens a closed panel, closes an open one; the panel's object is made active either way.
void Toggle(const Ref<SceneObject>& panel) {
  // Closing leaves the object active so that its tween can play; the transitions that close a
  // panel switch it off themselves once the screen is covered.
  if (!panel) return;
  panel->SetActive(true);
  if (auto* tween = panel->GetComponent<platform::TweenElement>()) tween->Toggle();
}

// The run's ad manager, when there is one.
AdsManager* Ads() {
  return AdsManager::Instance.get();
}

void Toggle(const Ref<platform::TweenElement>& element) {
  if (element) element->Toggle();
}

}  // namespace

// ---- Start of the menu ----

void MainMenuController::OnCreate() {
  // The most recently created menu takes over the static reference, through which the coin text is
  // refreshed after a reward.
  instance = this;
  audioSource = GetComponent<platform::AudioSource>();
}

void MainMenuController::OnFirstFrame() {
  CoinsUpdate();
  // The engine's clock is shared between scenes, and a pause or slow motion left on it would hold
  // up the timed waits every transition here depends on.
  platform::Time& time = scene().engine().time();
  time.SetPaused(false);
  time.SetTimeScale(1);
  checkLevelbuttons();
  StartSequence("MainMenuBanner");
  sceneLoader = 0;
}

platform::Sequence MainMenuController::MainMenuBanner() {
  co_await platform::Wait(2.0f);
  if (AdsManager* ads = Ads()) ads->CallBannerAd(AdPlacement::MainMenu);
}

void MainMenuController::CoinsUpdate() {
  // A missing coin entry reads as 0, so a new player sees "0" rather than an empty text.
  if (coins) coins->SetText(std::to_string(Prefs::GetInt(*this, PrefsKeys::totalcoins, 0)));
}

// ---- Guarded transitions ----

bool MainMenuController::BeginTransition() {
  // The caller that gets true owns the flag, and the sequence it starts must clear inTWeen. A path
  // that forgets to do so blocks all further guarded navigation.
  if (inTWeen) return false;
  inTWeen = true;
  return true;
}

// Returns when the uncover starts, not when it ends, so callers swap their panels right behind a
// full cover. With a lead-in of 1.0 and a fade duration of 0.5, the cover starts at 1.0 s and the
// swap comes at 1.5 s. Without a fade panel only the lead-in is waited.
platform::Sequence MainMenuController::Fade(float leadIn) {
  co_await platform::Wait(leadIn);
  Toggle(fadePanel);
  co_await platform::Wait(fadePanel ? fadePanel->duration : 0.0f);
  Toggle(fadePanel);
}

void MainMenuController::PlayClick() {
  if (audioSource && clickSound) audioSource->PlayOneShot(clickSound);
}

void MainMenuController::Play() {
  // The guard comes before everything else, so a dropped tap neither moves the buttons nor plays
  // the click. A second toggle of the buttons would send them back in.
  if (!BeginTransition()) return;
  MainButtonsTween();
  StartSequence("OpenGunSelection");
  PlayClick();
}

platform::Sequence MainMenuController::OpenGunSelection() {
  // The lead-in gives the main menu buttons time to slide away before the fade covers them.
  co_await Fade(1.0f);
  SetActive(gunCamera, true);
  SetActive(mainMenuPanel, false);
  inTWeen = false;
  if (AdsManager* ads = Ads()) ads->CallBannerAd(AdPlacement::MainMenu);
  if (AdsManager* ads = Ads()) ads->CallInterstitialAd(AdPlacement::MainMenu);
  // Toggle also activates the panel, so no separate SetActive is needed to open it.
  Toggle(gunSelectionPanel);
}

void MainMenuController::MMToModeSelection() {
  if (!BeginTransition()) return;
  MainButtonsTween();
  StartSequence("MainMenuToModeSelection");
}

platform::Sequence MainMenuController::MainMenuToModeSelection() {
  co_await Fade(1.0f);
  Toggle(ModeSelectionPanel);
  SetActive(mainMenuPanel, false);
  inTWeen = false;
  if (AdsManager* ads = Ads()) ads->CallBannerAd(AdPlacement::MainMenu);
  if (AdsManager* ads = Ads()) ads->CallInterstitialAd(AdPlacement::MainMenu);
}

void MainMenuController::ModeToLevelSection(int mode) {
  if (!BeginTransition()) return;
  // Starts closing the mode panel now, during the lead-in; OpenLevelSelection deactivates it after
  // the fade has covered the screen.
  Toggle(ModeSelectionPanel);
  StartSequence("OpenLevelSelection", mode);
  PlayClick();
}

platform::Sequence MainMenuController::OpenLevelSelection(int mode) {
  co_await Fade(1.2f);
  // Must be set before a level button can be tapped, because clickbut uses it to find the list of
  // buttons to scale.
  modeType = mode;
  platform::Log::Line("Mode" + std::to_string(mode));
  ShowLevelPanel(mode);
  SetActive(statusBar, false);
  SetActive(ModeSelectionPanel, false);
  inTWeen = false;
  if (AdsManager* ads = Ads()) ads->CallInterstitialAd(AdPlacement::SelectionScene);
}

void MainMenuController::ShowLevelPanel(int mode) {
  // A number outside the enum matches no case and shows no map.
  switch (static_cast<Mode>(mode)) {
    case Mode::JungleMode:
      SetActive(levelSelectPanel, true);
      break;
    case Mode::SafariMode:
      SetActive(levelSelectionSafari, true);
      break;
    case Mode::ChallangeMode:
      SetActive(levelSectionChallange, true);
      break;
    case Mode::FreeRoamMode:
      // Free roam has no level map: it goes straight to the loading splash and the gameplay scene.
      StartSequence("StartFreeRoamMode");
      break;
    case Mode::ProMode:
      SetActive(levelSectionProMode, true);
      break;
  }
}

void MainMenuController::ModeSelectionBack() {
  if (!BeginTransition()) return;
  Toggle(ModeSelectionPanel);
  StartSequence("ModetoGunSelection");
  PlayClick();
}

platform::Sequence MainMenuController::ModetoGunSelection() {
  co_await Fade(1.2f);
  SetActive(ModeSelectionPanel, false);
  inTWeen = false;
  // The gun camera is on only around the gun screen: the sequences that open that screen enable it
  // and the ones that leave it disable it.
  SetActive(gunCamera, true);
  Toggle(gunSelectionPanel);
}

void MainMenuController::GunSelectionToModeSelection() {
  if (!BeginTransition()) return;
  Toggle(gunSelectionPanel);
  StartSequence("GSToModeSelec");
  PlayClick();
}

platform::Sequence MainMenuController::GSToModeSelec() {
  co_await Fade(1.0f);
  SetActive(gunCamera, false);
  SetActive(gunSelectionPanel, false);
  Toggle(ModeSelectionPanel);
  SetActive(ModeSelectionPanel, true);
  inTWeen = false;
  if (AdsManager* ads = Ads()) ads->CallInterstitialAd(AdPlacement::MidScene1);
}

void MainMenuController::GunSelectionBack() {
  if (!BeginTransition()) return;
  Toggle(gunSelectionPanel);
  StartSequence("GunToMM");
  PlayClick();
}

platform::Sequence MainMenuController::GunToMM() {
  // The longest lead-in of the transitions, which leaves the gun panel 1.5 s to close before the
  // cover starts.
  co_await Fade(1.5f);
  SetActive(mainMenuPanel, true);
  inTWeen = false;
  // Toggles the buttons back in, undoing the toggle made when the main menu was left.
  MainButtonsTween();
  SetActive(gunSelectionPanel, false);
  SetActive(gunCamera, false);
}

void MainMenuController::LevelselectionBack() {
  if (!BeginTransition()) return;
  // No lead-in: the fade starts covering at the tap.
  Toggle(fadePanel);
  StartSequence("LevelselectionToModeSelection");
  PlayClick();
}

platform::Sequence MainMenuController::LevelselectionToModeSelection() {
  // The handler has already started the cover, so this does only the rest of Fade: wait for the
  // full cover, then uncover. Calling Fade here would toggle the panel once too often.
  co_await platform::Wait(fadePanel ? fadePanel->duration : 0.0f);
  Toggle(fadePanel);
  HideLevelPanels();
  SetActive(statusBar, true);
  inTWeen = false;
  Toggle(ModeSelectionPanel);
}

void MainMenuController::HideLevelPanels() {
  // Hides all four maps without asking which is open, so callers need not know the current mode.
  SetActive(levelSelectPanel, false);
  SetActive(levelSelectionSafari, false);
  SetActive(levelSectionChallange, false);
  SetActive(levelSectionProMode, false);
}

// ---- Instant switches ----

void MainMenuController::BackToMM() {
  StartSequence("ShowMainMenu");
}

platform::Sequence MainMenuController::ShowMainMenu() {
  // Lets the current frame finish before the panels change; this path uses neither the fade nor
  // the inTWeen guard.
  co_await platform::NextFrame();
  // Whichever mode's map was up goes, and the main menu comes back whole: its buttons left
  // with the transition that led away from it, and the status bar with the map.
  HideLevelPanels();
  SetActive(mainMenuPanel, true);
  SetActive(statusBar, true);
  MainButtonsTween();
}

void MainMenuController::Gunselection() {
  SetActive(levelSelectPanel, false);
  SetActive(gunselection, true);
  SetActive(gunselectioncanvas, true);
}

void MainMenuController::MainButtonsTween() {
  // Each call flips the buttons between in and out, so leaving the main menu and returning to it
  // must each call this exactly once.
  for (const Ref<platform::TweenElement>& button : mainmenuButtonsTween) Toggle(button);
}

void MainMenuController::PlayWoshSound() {
  if (audioSource && woshSound) audioSource->PlayOneShot(woshSound);
}

// ---- The store pages, the free coins and leaving ----

void MainMenuController::More() {
  OpenStorePage(*this, developerPage);
  PlayClick();
}

void MainMenuController::Rate() {
  OpenStorePage(*this, gamePage);
  PlayClick();
}

void MainMenuController::Quit() {
  scene().engine().Quit();
}

void MainMenuController::RewardClick() {
  // The ad manager plays the video and calls back when it was watched to the end.
  if (AdsManager* ads = Ads()) ads->CallRewardedAd(this);
  PlayClick();
}

void MainMenuController::RewardedVideoComplete() {
  RewardCompleteFreeCoins();
}

void MainMenuController::RewardCompleteFreeCoins() {
  SetActive(rewardCompletePanel, true);
  // Adds to the stored total before the text is refreshed, since CoinsUpdate reads the preference
  // again: 1200 coins become 1700 and the text then shows 1700.
  Prefs::AddInt(*this, PrefsKeys::totalcoins, kFreeCoins);
  if (instance) instance->CoinsUpdate();
}

// ---- Level buttons and the start of play ----

std::vector<Ref<SceneObject>>* MainMenuController::LevelButtons(int mode) {
  switch (static_cast<Mode>(mode)) {
    case Mode::JungleMode:
      return &levels;
    case Mode::SafariMode:
      return &levels_jeepSafari;
    case Mode::ChallangeMode:
      return &levels_Challange;
    case Mode::ProMode:
      return &levels_ProMode;
    case Mode::FreeRoamMode:
      break;
  }
  // Free roam and unknown modes have no level buttons, so callers must check for null.
  return nullptr;
}

void MainMenuController::checkLevelbuttons() {
  // Each mode keeps its own progress, and the default of 1 leaves the first level playable on a
  // new profile.
  maxUnlockedLevels = Prefs::GetInt(*this, PrefsKeys::MaxSceneOne, 1);
  MapOneParts = maxUnlockedLevels;
  levelUnlockedSafari = Prefs::GetInt(*this, PrefsKeys::LevelUnlockedSafari, 1);
  levelsUnlockedChallange = Prefs::GetInt(*this, PrefsKeys::LevelUnlockedChallange, 1);
  levelsUnlockedProMode = Prefs::GetInt(*this, PrefsKeys::LevelUnlockedProMode, 1);
  // Preselects a level from the first mode's progress; clickbut replaces it with the level tapped.
  levelToLoad = maxUnlockedLevels;
  // Pairs each button list with its count of playable levels. A count of 3 enables indexes 0, 1
  // and 2, which are levels 1 to 3; a count larger than the list stops at its end.
  const std::pair<std::vector<Ref<SceneObject>>*, int> modes[] = {
      {&levels, maxUnlockedLevels},
      {&levels_jeepSafari, levelUnlockedSafari},
      {&levels_Challange, levelsUnlockedChallange},
      {&levels_ProMode, levelsUnlockedProMode}};
  // Buttons above the value keep the state the scene gives them.
  for (const auto& [buttons, playable] : modes)
    for (size_t k = 0; k < buttons->size() && static_cast<int>(k) < playable; ++k)
      if (SceneObject* o = (*buttons)[k].get())
        if (auto* button = o->GetComponent<platform::Button>()) button->interactable = true;
}

void MainMenuController::clickbut(int level) {
  // Levels count from 1 and list indexes from 0, so level 3 enlarges the button at index 2 and
  // returns the others to normal size.
  levelToLoad = level;
  if (std::vector<Ref<SceneObject>>* buttons = LevelButtons(modeType))
    for (size_t k = 0; k < buttons->size(); ++k)
      if (SceneObject* o = (*buttons)[k].get())
        o->transform().SetLocalScale(static_cast<int>(k) == level - 1
                                         ? platform::Vec3{1.2f, 1.2f, 1.2f}
                                         : platform::Vec3::One());
  StartLevel();
}

void MainMenuController::StartLevel() {
  StartSequence("StartGameTransition");
  PlayClick();
}

void MainMenuController::WriteChosenLevel() {
  Prefs::SetInt(*this, PrefsKeys::CurrentSceneOne, levelToLoad);
  platform::Log::Line(std::to_string(Prefs::GetInt(*this, PrefsKeys::CurrentSceneOne)));
}

void MainMenuController::LoadGameplayScene() {
  // Draws the gameplay scene at random, independent of the level and mode, and keeps the number in
  // sceneLoader.
  sceneLoader = scene().engine().random().Range(1, 3);
  scene().engine().RequestLoadScene(sceneLoader);
}

platform::Sequence MainMenuController::StartGameTransition() {
  // Level 0 means nothing is chosen, so the sequence ends before the splash appears.
  if (levelToLoad == 0) co_return;
  SetActive(levelSelectPanel, false);
  SetActive(loadingSplash, true);
  // The splash is activated first, and then its loading component, if it has one, is told to start
  // its text.
  if (loadingSplash)
    if (auto* screen = loadingSplash->GetComponent<loading>()) screen->GameTextLoader();
  if (AdsManager* ads = Ads()) ads->CallInterstitialAd(AdPlacement::Gameplay);
  if (AdsManager* ads = Ads()) ads->HIDE_BANNER();
  co_await platform::Wait(kLoadingSeconds);
  // The level must be stored before the load is requested, so that it is in the preferences when
  // the gameplay scene starts.
  WriteChosenLevel();
  LoadGameplayScene();
}

platform::Sequence MainMenuController::StartFreeRoamMode() {
  // Shows the same splash for the same time as a normal start, but writes no chosen level, because
  // free roam has none to pick.
  SetActive(loadingSplash, true);
  if (AdsManager* ads = Ads()) ads->HIDE_BANNER();
  co_await platform::Wait(kLoadingSeconds);
  LoadGameplayScene();
}
