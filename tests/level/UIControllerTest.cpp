// The in-level HUD: the objective panel, the scope and fire buttons, the challenge clock, pause
// and resume, restart and next level with their real-time waits, the result panels and the ad
// placements they ask for, the radio chatter and the texts that targets show.

#include "level/UIController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "frontend/MainMenuController.h"
#include "level/GameManager.h"
#include "level/Lerptext.h"
#include "level/PrefsKeys.h"
#include "platform/anim/Animation.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/kits/FirstPerson.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"
#include "support/FakeAds.h"
#include "support/RunFor.h"
#include "support/TestFolder.h"
#include "targets/animalMove.h"
#include "targets/carmove.h"
#include "weapon/FPSInputController.h"
#include "weapon/Gun.h"

namespace {

using platform::Scene;
using platform::SceneObject;
using support::RunFor;
using Mode = GameManager::LevelType;
using support::FakeAds;

// Length of both level lists that Fill builds, kept short so that a test can start on the last
// level or the one before it.
constexpr int kLevels = 4;

// Tests tell sounds apart by the clip's name in the audio log, so each clip gets a name of its
// own.
std::shared_ptr<platform::AudioClip> Sound(const std::string& name) {
  return std::make_shared<platform::AudioClip>(name, 0.2f);
}

// A gameplay scene (build index 1) with the manager, a full HUD and the player's rig with its
// rifle; the menu is build index 0. Loads go through the engine, so a reload is a real one.
class Hud : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = support::FreshTestFolder("sniper-hud");
    store = platform::PrefsStore::Open((dir / "prefs.sqlite").string());
    engine.SetPrefs(store.get());
    engine.SetAudio(&audio);
    // The engine calls this on every load, so a restart or a next level builds a whole new HUD and
    // `ui`, `gm`, `input` and `gun` move on to it. A pointer copied from them before a load
    // belongs to the old scene.
    engine.SetSceneSource([this](int index, Scene& into, std::string*) {
      loads.push_back(index);
      if (index == 1) Fill(into);
      if (index == 0) into.CreateObject("Menu");
      return true;
    });
  }
  void TearDown() override {
    // The menu's fields are static and outlive the fixture, so a mode or a mode-selection flag
    // left set here would leak into the next test.
    MainMenuController::modeType = 0;
    MainMenuController::showModeSelection = false;
    engine.time().SetTimeScale(1);
    std::filesystem::remove_all(dir);
  }

  // Without a parent the object stands at the top of the scene. The active flag is set straight
  // after creation, before the caller adds components.
  SceneObject* Make(Scene& s, const std::string& name, SceneObject* parent = nullptr,
                    bool active = true) {
    SceneObject* o = s.CreateObject(name, parent ? &parent->transform() : nullptr);
    o->SetActive(active);
    return o;
  }

  // Builds the scene in code and links the HUD's fields by hand. All of it happens inside the
  // load, before Build runs the first frame, so the links are in place when frames start.
  void Fill(Scene& s) {
    SceneObject* canvas = Make(s, "UIController");
    canvas->AddComponent<platform::AudioSource>();
    // Read while the scene is being filled, so a test has to set `withAds` before it calls Build.
    if (withAds) Make(s, "Ads")->AddComponent<AdsManager>();
    ui = canvas->AddComponent<UIController>();
    ui->Canvas = canvas;
    ui->InGameUI = Make(s, "InGameUI", canvas);
    ui->PauseUI = Make(s, "PauseUI", canvas, false);
    ui->LevelCompleteP = Make(s, "LevelCompleteP", canvas, false);
    ui->LevelFailedP = Make(s, "LevelFailedP", canvas, false);
    ui->loadingPanel = Make(s, "LoadingPanel", canvas, false);
    ui->objectiveObject = Make(s, "Objective", canvas, false);
    ui->BriefPanel = Make(s, "BriefPanel", canvas);
    ui->BriefText = Make(s, "BriefText", ui->BriefPanel.get())->AddComponent<platform::Text>();
    ui->timerBg = Make(s, "TimerBg", canvas, false);
    ui->gameplayTimerText = Make(s, "Timer", canvas)->AddComponent<platform::Text>();
    ui->showCamUI = Make(s, "ShowCamUI", canvas);
    ui->EnemyAlertedText = Make(s, "Alert", canvas, false);
    ui->completeCameracoinEffect = Make(s, "CoinEffect", nullptr, false);
    ui->totalheadShotCount = Make(s, "HeadShots", canvas)->AddComponent<platform::Text>();
    SceneObject* zoom = Make(s, "ZoomSlider", canvas, false);
    ui->ScopeZoomSlider = zoom->AddComponent<platform::Slider>();
    // The top value matches the last index of the five zoom steps given to the rifle below, 0 to
    // 4.
    ui->ScopeZoomSlider->maxValue = 4;
    ui->mouseSenstivitylider = Make(s, "Sensitivity", canvas)->AddComponent<platform::Slider>();
    ui->mouseSenstivitylider->maxValue = 3;
    ui->buttonTapSound = Sound("tap");
    ui->scopeToggleSound = Sound("scope");
    ui->walkieSoundEfect = Sound("walkie");
    // Two kill clips leave room for a random pick, so the radio test checks just their common
    // prefix; the single missed clip can be checked by its full name.
    ui->killSounds = {Sound("kill 1"), Sound("kill 2")};
    ui->missedShotSound = {Sound("missed 1")};
    SceneObject* distance = Make(s, "Distance", canvas, false);
    distance->AddComponent<platform::Text>();
    ui->achievmentHitText = distance->AddComponent<Lerptext>();
    // Switches the counter to its plain form, so the tests can compare its text without colour
    // tags.
    ui->achievmentHitText->colorRed = false;
    ui->headHitHint = Make(s, "HeadHitHint", canvas, false);
    ui->noScopeHint = Make(s, "NoScopeHint", canvas, false);

    gm = Make(s, "GameManager")->AddComponent<GameManager>();
    SceneObject* player = Make(s, "Player");
    gm->player = player;
    player->AddComponent<platform::WeaponHolder>();
    input = player->AddComponent<FPSInputController>();
    // Stays inside the slider's range of 0 to 3, so the pause test can expect the slider to show
    // exactly this value.
    input->sensitivityX = 1.5f;
    SceneObject* rifle = Make(s, "Rifle", player);
    // The rifle's clips and the scope's open and close animation, as in the level.
    auto* clips = rifle->AddComponent<platform::Animation>();
    clips->clips = {Clip("Idle", 1, platform::WrapMode::kLoop), Clip("Shoot", 0.3f),
                    Clip("Bolt", 1), Clip("Reload", 2)};
    clips->clip = clips->clips[0];
    gun = rifle->AddComponent<Gun>();
    // One field of view per zoom step: index 0 is the widest at 40 degrees and index 4 the
    // narrowest at 5.
    gun->ZoomFOVLists = {40, 30, 20, 10, 5};
    Make(s, "GunView")->AddComponent<platform::Animator>()->states = {
        {"ScopeOpen", Clip("ScopeOpen", 0.25f), 1}, {"ScopeClose", Clip("ScopeClose", 0.1f), 1}};
    SceneObject* levels = Make(s, "Levels");
    // Levels are numbered from 1 while the lists count from 0, so level n sits at index n - 1.
    for (int n = 1; n <= kLevels; ++n) {
      GameManager::LevelManager e;
      e.levelToOpen = Make(s, "Level " + std::to_string(n), levels, false);
      // A fraction that shows the clock's rounding: 75.456 s is written as 01:15:46.
      e.Reverse_Time = 75.456f;
      gm->levelManager.push_back(e);
      // Both modes' lists point at the same level objects and start out equally long; a test that
      // needs them to differ adds to one of them after Build.
      gm->levelManagerChallange.push_back(e);
    }
  }

  // Mode and level are stored before the load, because the new scene takes them from there as it
  // starts. Calling it again within a test gives a fresh scene. A failed load ends this helper but
  // not the calling test.
  void Build(Mode mode, int level) {
    MainMenuController::modeType = static_cast<int>(mode);
    store->SetInt(PrefsKeys::CurrentSceneOne, level);
    ASSERT_TRUE(engine.LoadScene(1));
    engine.RunFrames(30);  // past the first frame and the rifle's fire-rate gate
    // Drops whatever sounded while the scene was starting, so Heard returns what the test itself
    // set off. The ad calls are not cleared here; tests that compare them clear them on their own.
    audio.Clear();
  }

  static std::shared_ptr<platform::AnimationClip> Clip(
      const std::string& name, float length, platform::WrapMode wrap = platform::WrapMode::kOnce) {
    return std::make_shared<platform::AnimationClip>(name, length, wrap);
  }
  // An unset reference counts as hidden. It looks at the object's own switch and not at its
  // parents, so a child of a hidden panel can still count as shown.
  bool Shown(const platform::Ref<SceneObject>& o) { return o && o->activeSelf(); }
  std::vector<std::string> Heard() const { return audio.Played(); }

  std::filesystem::path dir;
  // The engine is given plain pointers to the store and the audio. Members are destroyed in
  // reverse order, so declaring both before the engine keeps them alive until it is gone.
  std::unique_ptr<platform::PrefsStore> store;
  platform::NullAudioBackend audio;
  platform::Engine engine;
  // Build index of each scene load in order, 0 for the menu and 1 for gameplay. Build adds an
  // entry too, so tests clear the list before the load they want to watch.
  std::vector<int> loads;
  bool withAds = false;
  // The ad client the scene's ad manager reaches, when the test puts one in.
  FakeAds ads_{engine};
  FakeAds* ads = &ads_;
  UIController* ui = nullptr;
  GameManager* gm = nullptr;
  FPSInputController* input = nullptr;
  Gun* gun = nullptr;
};

// Minutes are whole, the seconds are rounded on their own and the hundredths come from the same
// fraction. So 75.456 s leaves 15.456 after the minute: 15 seconds, and .456 gives 46. With 59.6 s
// the seconds round up to 60 and the minutes stay at 00.
TEST(UIControllerTimer, TextIsMinutesRoundedSecondsAndHundredths) {
  const std::pair<float, const char*> cases[] = {
      {75.456f, "01:15:46"}, {59.6f, "00:60:60"},  {0.25f, "00:00:25"},    {0.0f, "00:00:00"},
      {600.0f, "10:00:00"},  {61.04f, "01:01:04"}, {3599.99f, "59:60:99"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(UIController::TimerText(seconds), text);
}

TEST_F(Hud, ObjectivePanelFirstThenTheChallengeClockRuns) {
  Build(Mode::ChallangeMode, 2);
  EXPECT_TRUE(Shown(ui->objectiveObject));
  EXPECT_FALSE(Shown(ui->InGameUI));
  EXPECT_TRUE(Shown(ui->timerBg));
  EXPECT_EQ(ui->gameplayTimerText->text, "01:15:46");  // shown, not counting
  RunFor(engine, 1);
  EXPECT_EQ(ui->gameplayTimerText->text, "01:15:46");

  EXPECT_TRUE(ui->CallMethod("HowToPlayOff"));
  EXPECT_FALSE(Shown(ui->objectiveObject));
  EXPECT_TRUE(Shown(ui->InGameUI));
  EXPECT_FALSE(Shown(ui->BriefPanel));
  EXPECT_TRUE(gm->timerEnabled);
  RunFor(engine, 1);
  // One second off the starting 75.456; the tolerance leaves room for about one frame more or
  // less.
  EXPECT_NEAR(gm->gameplayTimer, 74.456f, 0.02f);
  ui->PauseGame();
  engine.RunFrame();  // the clock stands; the text catches up with it
  EXPECT_EQ(ui->gameplayTimerText->text, UIController::TimerText(gm->gameplayTimer));
  // Compares just the minutes and seconds, since the hundredths depend on the exact frame at which
  // the clock stopped.
  EXPECT_EQ(ui->gameplayTimerText->text.substr(0, 6), "01:14:");

  // Elsewhere the objective panel closes without a clock, and no clock is written.
  Build(Mode::JungleMode, 2);
  // A marker text: any write by the clock in this mode would replace it.
  ui->gameplayTimerText->text = "untouched";
  ui->HowToPlayOff();
  RunFor(engine, 0.5);
  EXPECT_FALSE(gm->timerEnabled);
  EXPECT_EQ(ui->gameplayTimerText->text, "untouched");
}

TEST_F(Hud, ScopeButtonIsLockedForHalfASecondAfterEachToggle) {
  Build(Mode::JungleMode, 2);
  ui->ScopeToggle();
  EXPECT_TRUE(ui->scopeActive);
  EXPECT_TRUE(ui->betweenScope);
  EXPECT_TRUE(Shown(&ui->ScopeZoomSlider->object()));
  RunFor(engine, 0.3);
  ui->ScopeToggle();  // a second tap within the lock counts for nothing
  EXPECT_TRUE(ui->scopeActive);
  EXPECT_EQ(Heard(), std::vector<std::string>{"scope"});
  // Together with the 0.3 s above this makes 0.55 s, just past the lock. The ignored tap must not
  // have started the half second over.
  RunFor(engine, 0.25);
  EXPECT_FALSE(ui->betweenScope);
  ui->ScopeToggle();
  EXPECT_FALSE(ui->scopeActive);
  EXPECT_FALSE(Shown(&ui->ScopeZoomSlider->object()));
  EXPECT_EQ(Heard(), (std::vector<std::string>{"scope", "scope"}));
}

TEST_F(Hud, FireAndZoomSliderReachTheRifleInHand) {
  Build(Mode::JungleMode, 2);
  ASSERT_EQ(gun->AmmoIn, 1);
  EXPECT_TRUE(ui->CallMethod("Fire"));
  // The round leaves the chamber within the call itself; no frame runs between the shot and this
  // check.
  EXPECT_EQ(gun->AmmoIn, 0);
  // The slider's value, cut to a whole step, is the zoom step every frame.
  ui->ScopeZoomSlider->value = 2.7f;
  engine.RunFrame();
  EXPECT_EQ(gun->IndexZoom, 2);
}

TEST_F(Hud, TheZoomSliderSetsAnyStepAndShowsWhereTheZoomIs) {
  Build(Mode::JungleMode, 2);
  ui->HowToPlayOff();
  ui->ScopeToggle();
  // Long enough both for the half-second button lock to end and for the rifle to finish raising
  // the scope.
  RunFor(engine, 0.6);
  ASSERT_TRUE(gun->Zooming);
  platform::Slider& slider = *ui->ScopeZoomSlider;
  // Up to the last step and back down again.
  for (const int step : {4, 1, 0, 3}) {
    slider.SetValue(static_cast<float>(step));
    engine.RunFrame();
    EXPECT_EQ(gun->IndexZoom, step) << "slider at " << step;
  }
  // The wheel moves the zoom; the slider follows it and does not pull it back.
  gun->ZoomBy(-1);
  // The wheel takes the zoom from 3 to 2. The second frame matters: a slider still standing at 3
  // would by then have pulled the zoom back.
  engine.RunFrames(2);
  EXPECT_EQ(gun->IndexZoom, 2);
  EXPECT_EQ(slider.value, 2.0f);
  // Lowered and raised again, the scope keeps its step and the slider shows it.
  ui->ScopeToggle();
  RunFor(engine, 0.6);
  ASSERT_FALSE(gun->Zooming);
  ui->ScopeToggle();
  // Checked before any frame runs, so the slider has to show the kept step from the moment the
  // scope button is pressed.
  EXPECT_EQ(slider.value, 2.0f);
  RunFor(engine, 0.6);
  EXPECT_TRUE(gun->Zooming);
  EXPECT_EQ(gun->IndexZoom, 2);
}

TEST_F(Hud, AfterTheReloadDropsTheScopeTheSliderStillShowsOnlyWithTheScopeUp) {
  Build(Mode::JungleMode, 2);
  ui->HowToPlayOff();
  const platform::Ref<SceneObject> slider = &ui->ScopeZoomSlider->object();
  gun->Clip = gun->ClipSize = 4;  // five rounds with the chambered one
  ui->ScopeToggle();
  RunFor(engine, 0.6);
  ASSERT_TRUE(gun->Zooming);
  // Every round of the rifle fired through the scope: the reload drops it on its own.
  for (int frame = 0; frame < 1200 && gun->gunState != Gun::kReloading; ++frame) {
    // Fires just when the rifle is ready and has a round chambered; the other frames let the bolt
    // work. The limit of 1200 frames, 20 s, ends the loop if no reload comes, and the ASSERT after
    // it then fails.
    if (gun->gunState == Gun::kReady && gun->AmmoIn > 0) ui->Fire();
    engine.RunFrame();
  }
  ASSERT_EQ(gun->gunState, Gun::kReloading);
  EXPECT_FALSE(gun->Zooming);
  // The rifle lowers the scope without the HUD's button, so the HUD gets one frame to notice and
  // hide the slider.
  engine.RunFrame();
  EXPECT_FALSE(Shown(slider)) << "the slider stayed up with the scope";
  // Refilled, and a round chambered from the new magazine.
  for (int frame = 0; frame < 600 && (gun->gunState != Gun::kReady || gun->AmmoIn < 1); ++frame)
    engine.RunFrame();
  ASSERT_EQ(gun->gunState, Gun::kReady);
  // Had the reload left the HUD believing the scope was up, the first press would lower it instead
  // of raising it and every later press would be the wrong way round. Two full rounds show that
  // the button, the rifle and the slider agree.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(testing::Message() << "scope raised again, time " << round);
    ui->ScopeToggle();
    RunFor(engine, 0.6);
    EXPECT_TRUE(gun->Zooming);
    EXPECT_TRUE(ui->scopeActive);
    EXPECT_TRUE(Shown(slider));
    ui->ScopeToggle();
    RunFor(engine, 0.6);
    EXPECT_FALSE(gun->Zooming);
    EXPECT_FALSE(ui->scopeActive);
    EXPECT_FALSE(Shown(slider));
  }
}

TEST_F(Hud, PauseStopsGameTimeAndResumeAppliesTheSensitivityToBothAxes) {
  Build(Mode::JungleMode, 2);
  ui->HowToPlayOff();
  EXPECT_EQ(ui->mouseSenstivitylider->value, 1.5f);  // taken from the controller
  ui->PauseGame();
  EXPECT_EQ(engine.time().TimeScale(), 0.0f);
  EXPECT_TRUE(UIController::isPause);
  EXPECT_TRUE(gun->hideCursor);
  EXPECT_TRUE(Shown(ui->PauseUI));
  EXPECT_FALSE(Shown(ui->InGameUI));
  EXPECT_EQ(Heard(), std::vector<std::string>{"tap"});
  // Frames go on during the pause, so a second of them must leave the scaled time exactly where it
  // was.
  const double before = engine.time().ScaledTime();
  RunFor(engine, 1);
  EXPECT_EQ(engine.time().ScaledTime(), before);

  ui->mouseSenstivitylider->value = 2.25f;
  ui->ResumeGame();
  EXPECT_EQ(engine.time().TimeScale(), 1.0f);
  EXPECT_FALSE(UIController::isPause);
  EXPECT_FALSE(gun->hideCursor);
  EXPECT_FALSE(Shown(ui->PauseUI));
  EXPECT_TRUE(Shown(ui->InGameUI));
  // The set-up gave a value to the X axis alone; after resuming, both axes must carry the slider's
  // 2.25.
  EXPECT_EQ(input->sensitivityX, 2.25f);
  EXPECT_EQ(input->sensitivityY, 2.25f);
}

TEST_F(Hud, RestartReloadsTheSceneAfterTwoRealSecondsEvenWhilePaused) {
  Build(Mode::JungleMode, 3);
  ui->PauseGame();
  loads.clear();
  ui->Restart();
  EXPECT_TRUE(Shown(ui->loadingPanel));
  // This wait and the next bracket the delay: nothing is loaded at 1.9 s and the scene is at 2.1
  // s. The game is paused meanwhile, so a wait in game time would not end.
  RunFor(engine, 1.9);
  EXPECT_TRUE(loads.empty());
  RunFor(engine, 0.2);
  EXPECT_EQ(loads, std::vector<int>{1});
  EXPECT_EQ(engine.scene().buildIndex(), 1);
  EXPECT_EQ(store->GetInt(PrefsKeys::CurrentSceneOne, 0), 3);  // the same level again
  EXPECT_EQ(engine.time().TimeScale(), 1.0f);                  // the new HUD starts time

  loads.clear();
  // `ui` is now the reloaded scene's HUD. Unlike a restart, going to the menu has no two-second
  // wait: the next frame loads it.
  ui->BackToMM();
  engine.RunFrame();
  EXPECT_EQ(loads, std::vector<int>{0});
}

TEST_F(Hud, NextLevelReloadsWithTheNextNumberAndAfterTheLastGoesToTheModes) {
  withAds = true;
  Build(Mode::SafariMode, kLevels - 1);
  loads.clear();
  ui->ShowLevelComplete();
  // Clears what the set-up and the complete panel asked for, so the next comparison covers the
  // calls of LoadNextLevel alone.
  ads->calls.clear();
  ui->LoadNextLevel();
  EXPECT_TRUE(Shown(ui->loadingPanel));
  EXPECT_EQ(store->GetInt(PrefsKeys::CurrentSceneOne, 0), kLevels);
  EXPECT_EQ(ads->calls, (std::vector<std::string>{"interstitial 4", "hide banner"}));
  RunFor(engine, 1.9);
  EXPECT_TRUE(loads.empty());
  RunFor(engine, 0.2);
  EXPECT_EQ(loads, std::vector<int>{1});
  EXPECT_FALSE(MainMenuController::showModeSelection);
  // Read from the HUD built by the reload, which shows that the new scene picked up the stored
  // level number.
  EXPECT_EQ(ui->currentScenePart, kLevels);

  loads.clear();
  ui->ShowLevelComplete();
  ui->LoadNextLevel();
  // After the last level there is no wait: one frame brings the menu, with mode selection asked
  // for and the stored level back at 1.
  engine.RunFrame();
  EXPECT_EQ(loads, std::vector<int>{0});
  EXPECT_TRUE(MainMenuController::showModeSelection);
  EXPECT_EQ(store->GetInt(PrefsKeys::CurrentSceneOne, 0), 1);
}

TEST_F(Hud, TheLastLevelIsTheLastOfThePlayedModesOwnList) {
  // The jungle list runs on past the challenge list's end with its missions.
  Build(Mode::ChallangeMode, kLevels);
  // Added after Build, so the jungle list has six entries and the challenge list still four.
  // Taking the end from the wrong list would go on to level 5 instead of the menu.
  for (int extra = 0; extra < 2; ++extra) gm->levelManager.push_back(gm->levelManager.back());
  ui->ShowLevelComplete();
  loads.clear();
  ui->LoadNextLevel();
  engine.RunFrame();
  EXPECT_EQ(loads, std::vector<int>{0});
  EXPECT_TRUE(MainMenuController::showModeSelection);
  EXPECT_EQ(store->GetInt(PrefsKeys::CurrentSceneOne, 0), 1);
}

TEST_F(Hud, ResultPanelsStopTimeHideTheControlsAndAskForTheirAds) {
  withAds = true;
  // The set-up asks for the gameplay banner.
  Build(Mode::JungleMode, 3);
  EXPECT_EQ(ads->calls, std::vector<std::string>{"banner 8"});

  // Every third level goes without an ad on the complete panel. A new banner takes the place
  // of the one up, so each banner asked for first hides the last.
  struct Case {
    int level;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {3, {"hide banner"}},
      {4, {"hide banner", "hide banner", "banner 4"}},
      {1, {"hide banner", "hide banner", "banner 4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // A fresh scene for every row, since the panel of the row before has stopped time and hidden
    // the controls.
    Build(Mode::JungleMode, c.level);
    ui->HowToPlayOff();
    gm->totalHeadShot = 3;
    // The set-up has already asked for its gameplay banner; without this the list would start with
    // those calls.
    ads->calls.clear();
    platform::LogCapture log;
    ui->ShowLevelComplete();
    EXPECT_EQ(ads->calls, c.calls);
    EXPECT_TRUE(log.Contains("UIDisable"));
    EXPECT_TRUE(Shown(ui->LevelCompleteP));
    EXPECT_TRUE(Shown(ui->completeCameracoinEffect));
    EXPECT_EQ(ui->totalheadShotCount->text, "3");
    EXPECT_TRUE(gun->hideCursor);
    EXPECT_TRUE(ui->scopeActive);  // the scope changed behind the panel
    EXPECT_EQ(engine.time().TimeScale(), 0.0f);
    EXPECT_TRUE(UIController::isPause);
    // The controls stay hidden, whoever shows them again.
    ui->InGameUI->SetActive(true);
    engine.RunFrame();
    EXPECT_FALSE(Shown(ui->InGameUI));
  }

  Build(Mode::JungleMode, 2);
  ads->calls.clear();
  ui->ShowLevelFailed();
  // The banner in play goes first, then comes the full-screen ad, and the second hide belongs to
  // the new banner taking its place. Pausing follows the same order with its own placement number.
  EXPECT_EQ(ads->calls,
            (std::vector<std::string>{"hide banner", "interstitial 5", "hide banner", "banner 5"}));
  EXPECT_TRUE(Shown(ui->LevelFailedP));
  EXPECT_EQ(engine.time().TimeScale(), 0.0f);

  Build(Mode::JungleMode, 2);
  ads->calls.clear();
  ui->PauseGame();
  EXPECT_EQ(ads->calls,
            (std::vector<std::string>{"hide banner", "interstitial 6", "hide banner", "banner 6"}));
  ads->calls.clear();
  ui->ResumeGame();
  ui->Restart();
  // Resuming and restarting together take banners down and ask for no new ad.
  EXPECT_EQ(ads->calls, (std::vector<std::string>{"hide banner", "hide banner"}));
}

TEST_F(Hud, StartButtonHandsThePlayOver) {
  Build(Mode::JungleMode, 2);
  // The set-up makes no such object, so the test adds one under this name for StartGame to switch
  // off.
  SceneObject* levelCam = engine.scene().CreateObject("LevelCam");
  // This and the flag below start out opposite to what StartGame should leave, so the checks
  // cannot pass on values that were already right.
  gun->hideCursor = true;
  UIController::gamestart = false;
  EXPECT_TRUE(ui->CallMethod("StartGame"));
  EXPECT_FALSE(Shown(ui->showCamUI));
  EXPECT_TRUE(Shown(ui->InGameUI));
  EXPECT_TRUE(UIController::gamestart);
  EXPECT_FALSE(gun->hideCursor);
  EXPECT_FALSE(levelCam->activeSelf());
}

TEST_F(Hud, RadioChatterAfterAKillAndAMiss) {
  Build(Mode::JungleMode, 2);
  const double start = engine.time().ScaledTime();
  ui->randomKillSounds();
  // Runs a second past the last expected sound at 3 s, so a surplus one would show in the count.
  RunFor(engine, 4);
  const auto oneShots = audio.EntriesOf(platform::AudioCommandKind::kOneShot);
  ASSERT_EQ(oneShots.size(), 3u);
  EXPECT_EQ(oneShots[0].clip, "walkie");
  EXPECT_NEAR(oneShots[0].scaledTime - start, 1.0, 0.03);
  // `rfind` from position 0 tests for a prefix, as either of the two kill clips may have been
  // picked.
  EXPECT_EQ(oneShots[1].clip.rfind("kill ", 0), 0u);
  EXPECT_NEAR(oneShots[1].scaledTime - start, 2.5, 0.05);
  EXPECT_EQ(oneShots[2].clip, "walkie");
  EXPECT_NEAR(oneShots[2].scaledTime - start, 3.0, 0.06);

  audio.Clear();
  ui->randomMissedSound();
  // Pausing comes before the first radio click is due, so three real seconds bring nothing but the
  // button's tap.
  ui->PauseGame();  // the radio waits with the game
  RunFor(engine, 3);
  EXPECT_EQ(Heard(), std::vector<std::string>{"tap"});
  ui->ResumeGame();
  // No game time has passed since the miss, so the whole chatter is still to come: its last click
  // is due at 3 s, and 3.1 s covers it.
  RunFor(engine, 3.1);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"tap", "tap", "walkie", "missed 1", "walkie"}));
}

TEST_F(Hud, EachKillCountsItsOwnDistanceAndNoResultPanelShowsTheLast) {
  Build(Mode::JungleMode, 2);
  SceneObject& banner = ui->achievmentHitText->object();
  const platform::Text& text = *banner.GetComponent<platform::Text>();
  gm->killedDistance = 23;
  ui->showAchievementText();
  // The counter goes up by five every 0.1 s, so 23 is reached in five steps, about half a second.
  RunFor(engine, 1);
  ASSERT_EQ(text.text, "GREAT SHOT!\n DISTANCE 23 METERS");
  // The next kill comes while the banner is still up.
  gm->killedDistance = 140;
  ui->showAchievementText();
  // 140 metres take 28 steps of 0.1 s, about 2.8 s, so the new count has finished by then if it
  // restarted at once.
  RunFor(engine, 3.5);
  EXPECT_EQ(text.text, "GREAT SHOT!\n DISTANCE 140 METERS");

  for (const char* panel : {"ShowUnlockedGun", "ShowLevelComplete", "ShowLevelFailed"}) {
    SCOPED_TRACE(panel);
    // The panel before has hidden the banner and both hints, so all three are shown again;
    // otherwise the checks would pass without the next panel doing anything.
    ui->showAchievementText();
    ui->headHitHint->SetActive(true);
    ui->noScopeHint->SetActive(true);
    ui->CallMethod(panel);
    EXPECT_FALSE(banner.activeSelf());
    EXPECT_FALSE(Shown(ui->headHitHint));
    EXPECT_FALSE(Shown(ui->noScopeHint));
  }
}

TEST_F(Hud, TheAlarmSendsEveryLiveRunnerOffAndStopsItsWalk) {
  Build(Mode::JungleMode, 2);
  Scene& s = engine.scene();
  struct Animal {
    SceneObject* object;
    carmove* runner;
    animalMove* walker;
  };
  // Builds one animal with a walker and, if asked, a runner that is switched off as it is before
  // the alarm. The object's active state is set last, once the components are in place.
  auto make = [&](const char* name, bool withRunner, bool dead, bool active) {
    Animal a{Make(s, name), nullptr, nullptr};
    a.object->SetTag("Enemy");
    if (withRunner) {
      a.runner = a.object->AddComponent<carmove>();
      a.runner->SetEnabled(false);
      a.runner->isdead = dead;
    }
    a.walker = a.object->AddComponent<animalMove>();
    a.object->SetActive(active);
    return a;
  };
  // The deer alone meets every condition. Each of the others misses one: the boar is dead, the
  // bird has no runner, the elk is inactive and the wolf below has no tag.
  const Animal alive = make("Deer", true, false, true);
  const Animal dead = make("Boar", true, true, true);
  const Animal walkerOnly = make("Bird", false, false, true);
  const Animal away = make("Elk", true, false, false);
  SceneObject* untagged = Make(s, "Wolf");
  auto* untaggedRunner = untagged->AddComponent<carmove>();
  untaggedRunner->SetEnabled(false);
  RunFor(engine, 0.1);

  EXPECT_TRUE(ui->CallMethod("EnemyInvoke"));
  EXPECT_TRUE(alive.runner->enabled());
  EXPECT_FALSE(alive.walker->enabled());
  EXPECT_FALSE(dead.runner->enabled());
  // A dead animal is passed over entirely: its runner stays off and its walker is left as it was.
  EXPECT_TRUE(dead.walker->enabled());
  // With no runner to take over, the walk must go on; stopping it would leave the animal standing.
  EXPECT_TRUE(walkerOnly.walker->enabled());
  EXPECT_FALSE(away.runner->enabled());  // tags find only objects in play
  EXPECT_FALSE(untaggedRunner->enabled());
}

TEST_F(Hud, TextsTheTargetsAndMissionsShow) {
  Build(Mode::JungleMode, 2);
  gm->killedDistance = 23;
  ui->showAchievementText();
  EXPECT_TRUE(Shown(&ui->achievmentHitText->object()));
  // The distance is handed to the counter as its target at once, while the text needs the
  // following second to count up to it.
  EXPECT_EQ(ui->achievmentHitText->numberLerp, 23.0f);
  RunFor(engine, 1);
  EXPECT_EQ(ui->achievmentHitText->showtext->text, "GREAT SHOT!\n DISTANCE 23 METERS");

  ui->EnemyAlertedShow();
  EXPECT_TRUE(Shown(ui->EnemyAlertedText));

  // Hidden first, so that the later check proves the brief opens the panel as well as writing its
  // text.
  ui->BriefPanel->SetActive(false);
  ui->EnableCProBrief();
  EXPECT_EQ(ui->BriefText->text, "Hunt The Animals\nWith Only HeadShot");
  EXPECT_TRUE(Shown(ui->BriefPanel));

  // Everything the buttons and other scripts call is there by name.
  for (const char* name : {"HowToPlayOn",
                           "HowToPlayOff",
                           "StartTimerForChallange",
                           "EnableChallangeBrief",
                           "EnableCProBrief",
                           "StartGame",
                           "ScopeToggle",
                           "Fire",
                           "PauseGame",
                           "ResumeGame",
                           "Restart",
                           "RestartScene",
                           "BackToMM",
                           "LoadNextLevel",
                           "ShowLevelComplete",
                           "ShowLevelFailed",
                           "ShowUnlockedGun",
                           "ClaimUnlockedGun",
                           "Brief",
                           "showAchievementText",
                           "randomKillSounds",
                           "randomMissedSound",
                           "EnemyAlertedShow",
                           "EnemyInvoke"})
    EXPECT_NE(UIController::StaticType().FindMethod(name), nullptr) << name;
}

}  // namespace
