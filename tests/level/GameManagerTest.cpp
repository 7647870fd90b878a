// Setting a level up: mode, level entry, player place, target count, counters, analytics,
// weather and the free-roam herd.

#include "level/GameManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/MainMenuController.h"
#include "level/CaptureScreen.h"
#include "level/PrefsKeys.h"
#include "level/UIController.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/Analytics.h"
#include "platform/services/Screenshot.h"
#include "platform/store/PrefsStore.h"
#include "platform/tween/TweenComponents.h"
#include "support/RunFor.h"
#include "support/TestFolder.h"
#include "targets/AnimationEventCaller.h"

namespace {

using platform::Quat;
using platform::SceneObject;
using platform::Vec3;
using support::RunFor;
using Mode = GameManager::LevelType;

// A small gameplay scene built in code: three levels per list, two targets in each level
// (one of them inactive in level 2), the jeep, the helicopter, the weather and the HUD.
class LevelSetUp : public ::testing::Test {
 protected:
  // The engine gets raw pointers to the store, the analytics and the audio, all owned by the
  // fixture, before a scene is built that uses them.
  void SetUp() override {
    dir = support::FreshTestFolder("sniper-gm");
    store = platform::PrefsStore::Open((dir / "prefs.sqlite").string());
    analytics = std::make_unique<platform::LocalAnalytics>(dir.string());
    engine.SetPrefs(store.get());
    engine.SetAnalytics(analytics.get());
    engine.SetAudio(&audio);
    // Screenshots are written below this folder, so they end up in the test's own directory and
    // vanish with it.
    engine.SetDataDirectory(dir.string());
  }
  // The mode is a static field and would otherwise carry over into the next test.
  void TearDown() override {
    MainMenuController::modeType = 0;
    std::filesystem::remove_all(dir);
  }

  SceneObject* Make(const std::string& name, SceneObject* parent = nullptr, bool active = true) {
    SceneObject* o = scene().CreateObject(name, parent ? &parent->transform() : nullptr);
    o->SetActive(active);
    return o;
  }

  // Each value is derived from the level number, so a test can tell which entry was applied: level
  // 3 stands at x = 30, is turned by 60 degrees and has 180 s. The root starts closed, and the
  // second deer may be inactive inside it.
  GameManager::LevelManager Level(SceneObject* levels, int n, bool secondTargetActive = true) {
    SceneObject* root = Make("Level " + std::to_string(n), levels, false);
    for (int i = 0; i < 2; ++i) {
      SceneObject* deer = Make("Deer", root, i == 0 || secondTargetActive);
      deer->SetTag("Animals");
    }
    GameManager::LevelManager e;
    e.levelToOpen = root;
    e.playerPosition = Vec3{static_cast<float>(n) * 10, 5, 0};
    e.playerRotation = Quat::Euler(0, static_cast<float>(n) * 20, 0);
    e.Reverse_Time = 60.0f * static_cast<float>(n);
    return e;
  }

  // Builds the scene as a loaded file would be: everything made first, hooks afterwards.
  GameManager* Build(Mode mode, int seed = 1) {
    // Mode and seed must be in place before the scene is made, because the manager reads the mode
    // and draws the weather while it is set up.
    MainMenuController::modeType = static_cast<int>(mode);
    engine.SetSeed(static_cast<uint64_t>(seed));
    platform::Scene& s = engine.NewScene("Gameplay", 1);
    s.BeginLoading();
    SceneObject* hud = Make("HUD");
    ui = hud->AddComponent<UIController>();
    ui->timerBg = Make("TimerBg", hud, false);
    SceneObject* gmObject = Make("GameManager");
    gm = gmObject->AddComponent<GameManager>();
    gm->player = player = Make("Player");
    gm->jeep = jeep = Make("Jeep");
    gm->Helicopter = Make("Helicopter", nullptr, false);
    gm->highlightarrow = Make("Arrow", nullptr, false);
    gm->sniper_ui = Make("SniperUI", nullptr, false);
    gm->enemydefeat = Make("Kills", hud)->AddComponent<platform::Text>();
    gm->coins = Make("Coins", hud)->AddComponent<platform::Text>();
    // Jeep, helicopter and level places all differ, so the player's position alone shows which
    // rule placed it.
    gm->playerPositionInJeep = {1, 2, 3};
    gm->playerPositionInHelicopter = {0, 80, 0};
    SceneObject* levels = Make("Levels");
    SceneObject* challenge = Make("ChallengeLevels");
    SceneObject* pro = Make("ProLevels");
    if (jeepDrives) {
      // The hunter in the jeep's back, and the jeep's drive.
      player->transform().SetPosition(kInTheJeep);
      // The drive gets no end points here and does not start by itself; the manager has to supply
      // the level's way and set it going. It follows game time, so it stops when the time scale is
      // 0.
      auto* drive = jeep->AddComponent<platform::TweenPosition>();
      drive->worldSpace = true;
      drive->duration = 2;
      drive->ignoreTimeScale = false;
      drive->playOnActivate = false;
    }
    for (int n = 1; n <= 3; ++n) {
      // Only level 2 gets an inactive second deer, which leaves it with one target that counts.
      gm->levelManager.push_back(Level(levels, n, n != 2));
      if (jeepDrives) {
        // Each level's way for the jeep, heading east up to its stop.
        SceneObject* way = Make("Jeep Drive", gm->levelManager.back().levelToOpen.get());
        // The way of level n runs 20 units along x from 100 n, so level 2 drives from 200 to 220.
        Make("Start", way)
            ->transform()
            .SetPositionAndRotation({100.0f * static_cast<float>(n), 0, 50}, Quat::Euler(0, 90, 0));
        Make("Stop", way)
            ->transform()
            .SetPositionAndRotation({100.0f * static_cast<float>(n) + 20, 0, 50},
                                    Quat::Euler(0, 90, 0));
      }
      gm->levelManagerChallange.push_back(Level(challenge, n));
      gm->levelManagerProMode.push_back(Level(pro, n));
    }
    gm->freeRoamAnimals = Make("FreeRoamAnimals", nullptr, false);
    SceneObject* herd = Make("Boar", gm->freeRoamAnimals.get());
    herd->SetTag("Animals");
    SceneObject* templates = Make("AnimalTemplates", nullptr, false);
    // The templates are active themselves but hidden by their inactive parent, so a copy shows as
    // soon as it hangs under an active one.
    gm->Animals = {Make("Deer", templates), Make("Bear", templates)};
    for (int i = 0; i < 2; ++i) gm->rainParticles.push_back(Make("Rain", nullptr, false));
    gm->rainAudioSource = Make("RainSound", nullptr, false)->AddComponent<platform::AudioSource>();
    gm->thunderAudioSource =
        Make("ThunderSound", nullptr, false)->AddComponent<platform::AudioSource>();
    // Left active on purpose of the checks: setting the level up has to switch it off, rain or
    // not.
    gm->thunderLight = Make("ThunderLight")->AddComponent<platform::Light>();
    for (const char* name : {"thunder 1", "thunder 2", "thunder 3"})
      gm->thunderAudios.push_back(platform::AssetLibrary::Get<platform::AudioClip>(name));
    gm->weatherSky = platform::AssetLibrary::Get<platform::Material>("rain sky");
    sky = Make("Sky")->AddComponent<platform::RenderSettings>();
    sky->SetSkybox(platform::AssetLibrary::Get<platform::Material>("day sky"));
    s.FinishLoading();
    engine.RunFrame();
    return gm;
  }

  platform::Scene& scene() { return engine.scene(); }
  // Unlike activeSelf, this also needs every parent to be active. An empty reference counts as
  // inactive.
  bool Active(const platform::Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }

  // The engine is declared after the services it points to and is therefore destroyed before them.
  std::filesystem::path dir;
  std::unique_ptr<platform::PrefsStore> store;
  std::unique_ptr<platform::LocalAnalytics> analytics;
  platform::NullAudioBackend audio;
  platform::Engine engine;
  GameManager* gm = nullptr;
  UIController* ui = nullptr;
  SceneObject* player = nullptr;
  SceneObject* jeep = nullptr;
  platform::RenderSettings* sky = nullptr;
  // Whether the jeep has its drive and the levels their ways for it.
  bool jeepDrives = false;
  // The jeep stands unturned at the origin when the hunter is placed, so this world position is
  // also the hunter's place relative to the jeep.
  static constexpr Vec3 kInTheJeep{0, 1.5f, -1};
};

// Values 0 to 4 are taken as they are; anything outside, such as 9 or -1, falls back to 4, free
// roam. Each manager made also becomes the shared instance in place of the one before.
TEST_F(LevelSetUp, ModeComesFromTheMenuChoice) {
  for (const auto& [chosen, expected] :
       std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {9, 4}, {-1, 4}}) {
    MainMenuController::modeType = chosen;
    platform::Engine e;
    auto* g = e.NewScene().CreateObject("GM")->AddComponent<GameManager>();
    EXPECT_EQ(g->levelModes, expected) << "modeType " << chosen;
    EXPECT_EQ(GameManager::instance.get(), g);
  }
}

// Jungle and challenge use the level's own place, pro the helicopter's, and free roam the jeep's
// although the jeep is hidden. In safari the jeep has no drive here, so the player stays at the
// origin. Free roam opens no level and has no total, so its kill text is a bare "0".
TEST_F(LevelSetUp, EachModeOpensItsLevelAndPlacesThePlayer) {
  struct Case {
    Mode mode;
    const char* event;
    Vec3 position;  // where the player stands
    bool jeepActive;
    bool helicopterActive;
    const char* openedList;  // the root whose "Level 3" opens; null: none
    const char* killText;
  };
  const Case cases[] = {
      {Mode::JungleMode, "LevelProgression", {30, 5, 0}, false, false, "Levels", "0 / 2"},
      {Mode::SafariMode, "LevelProgressionSafari", {0, 0, 0}, true, false, "Levels", "0 / 2"},
      {Mode::ChallangeMode,
       "LevelProgressionChallange",
       {30, 5, 0},
       false,
       false,
       "ChallengeLevels",
       "0 / 2"},
      {Mode::ProMode, "LevelProgressionProMode", {0, 80, 0}, false, true, "ProLevels", "0 / 2"},
      {Mode::FreeRoamMode, "LevelProgressionFreeMode", {1, 2, 3}, false, false, nullptr, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    store->SetInt(PrefsKeys::CurrentSceneOne, 3);
    store->SetInt(PrefsKeys::totalcoins, 450);
    const size_t eventsBefore = analytics->EventsThisRun().size();
    Build(c.mode);
    // Zero-based: stored level 3 is entry 2.
    EXPECT_EQ(gm->map1Part, 2);
    EXPECT_TRUE(platform::Approximately(player->transform().position(), c.position));
    // 60 degrees is level 3 times the 20 degrees per level of the fixture; free roam opens no
    // entry and has a fixed turn of its own.
    const Quat expectedTurn =
        c.mode == Mode::FreeRoamMode ? Quat::Euler(0, 90, 0) : Quat::Euler(0, 60, 0);
    EXPECT_LT(Quat::Angle(player->transform().rotation(), expectedTurn), 0.01f);
    EXPECT_EQ(Active(gm->jeep), c.jeepActive);
    EXPECT_EQ(Active(gm->Helicopter), c.helicopterActive);
    EXPECT_FALSE(Active(gm->highlightarrow));  // only level 1 shows the hint
    EXPECT_EQ(Active(gm->freeRoamAnimals), c.mode == Mode::FreeRoamMode);
    for (const char* list : {"Levels", "ChallengeLevels", "ProLevels"})
      for (int n = 1; n <= 3; ++n) {
        // The three lists use the same level names, so the search has to begin at the list's own
        // root.
        SceneObject* root =
            &scene().Find(list)->transform().Find("Level " + std::to_string(n))->object();
        const bool opened = c.openedList && std::string(c.openedList) == list && n == 3;
        EXPECT_EQ(root->activeSelf(), opened) << list << " " << n;
      }
    EXPECT_EQ(gm->enemydefeat->text, c.killText);
    EXPECT_EQ(gm->coins->text, "450");
    EXPECT_TRUE(UIController::gamestart);
    EXPECT_TRUE(Active(gm->sniper_ui));
    // Setting a level up reports exactly one event. The record spans all five cases, hence the
    // count taken before Build.
    ASSERT_EQ(analytics->EventsThisRun().size(), eventsBefore + 1);
    const auto& event = analytics->EventsThisRun().back();
    EXPECT_EQ(event.name, c.event);
    EXPECT_EQ(event.parameter, "Started");
    EXPECT_EQ(event.value, "Level3");
    EXPECT_EQ(Active(ui->timerBg), c.mode == Mode::ChallangeMode);
    if (c.mode == Mode::ChallangeMode) {
      EXPECT_EQ(gm->gameplayTimer, 180.0f);
      EXPECT_FALSE(gm->timerEnabled);  // the countdown waits for the objective panel
    }
  }
}

// Follows the drive of level 2 from its start at x = 200 to its stop at 220, with the hunter as a
// child of the jeep.
TEST_F(LevelSetUp, InSafariTheHunterRidesTheJeepUpToTheLevelsLookout) {
  jeepDrives = true;
  store->SetInt(PrefsKeys::CurrentSceneOne, 2);
  Build(Mode::SafariMode);
  EXPECT_EQ(player->transform().parent(), &jeep->transform());
  EXPECT_TRUE(platform::Approximately(jeep->transform().position(), {200, 0, 50}));
  RunFor(engine, 1);
  const float halfWay = jeep->transform().position().x;
  // The window is wide, so the test requires the jeep to be under way after one second without
  // fixing the easing of the two-second drive.
  EXPECT_GT(halfWay, 205);
  EXPECT_LT(halfWay, 220);
  RunFor(engine, 1.1);
  EXPECT_TRUE(platform::Approximately(jeep->transform().position(), {220, 0, 50}));
  // The hunter kept its place in the jeep's back, which faces east, and looks the level's way.
  EXPECT_TRUE(platform::Approximately(player->transform().localPosition(), kInTheJeep));
  // Facing east, the jeep turns the local -1 along z into -1 along x: 220 - 1 = 219.
  EXPECT_TRUE(platform::Approximately(player->transform().position(), {219, 1.5f, 50}));
  // The turn is checked in world space: 2 x 20 = 40 degrees, not the jeep's 90.
  EXPECT_LT(Quat::Angle(player->transform().rotation(), Quat::Euler(0, 40, 0)), 0.01f);

  // Outside safari the jeep is parked and the hunter stands at the level's own place.
  Build(Mode::JungleMode);
  EXPECT_EQ(player->transform().parent(), nullptr);
  EXPECT_FALSE(Active(gm->jeep));
  EXPECT_TRUE(platform::Approximately(player->transform().position(), {20, 5, 0}));
}

// No level is stored here, so the default has to give level 1, which is entry 0 and the one level
// that shows the arrow.
TEST_F(LevelSetUp, AbsentLevelNumberPlaysLevelOneWithTheHint) {
  platform::LogCapture log;
  Build(Mode::SafariMode);
  EXPECT_EQ(ui->currentScenePart, 1);
  EXPECT_EQ(gm->map1Part, 0);
  EXPECT_TRUE(Active(gm->highlightarrow));
  EXPECT_TRUE(gm->levelManager[0].levelToOpen->activeSelf());
  EXPECT_TRUE(log.Contains("Level 1 Part :1"));
  EXPECT_TRUE(log.Contains("Max Parts Unlocked 1"));
}

TEST_F(LevelSetUp, OnlyActiveTargetsOfTheOpenedLevelCount) {
  platform::LogCapture log;
  store->SetInt(PrefsKeys::CurrentSceneOne, 2);  // its second deer is inactive
  Build(Mode::JungleMode);
  EXPECT_EQ(gm->EnemiesLeft, 1);
  EXPECT_EQ(gm->enemydefeat->text, "0 / 1");
  EXPECT_TRUE(log.Contains("TotalAnimals1"));
}

// Level 40 of a list of three must not index past its end: no target is counted, and the log names
// both numbers.
TEST_F(LevelSetUp, LevelBeyondTheListOpensNothingAndSaysSo) {
  platform::LogCapture log;
  store->SetInt(PrefsKeys::CurrentSceneOne, 40);
  Build(Mode::JungleMode);
  EXPECT_EQ(gm->EnemiesLeft, 0);
  EXPECT_TRUE(log.Contains("levelManager has no level 40 (it holds 3)"));
}

// The search runs once 0.5 s have passed. At 60 frames a second, 20 frames are 0.33 s and 40 are
// 0.67 s, so the two checks lie on either side.
TEST_F(LevelSetUp, AttackerIsLookedForHalfASecondLater) {
  Build(Mode::JungleMode);
  engine.RunFrames(40);
  EXPECT_FALSE(gm->animEventCaller);  // no dinosaur in this level

  // A dinosaur whose caller sits on the tagged body's parent is found once 0.5 s have passed.
  MainMenuController::modeType = 0;
  platform::Engine e2;
  platform::Scene& s = e2.NewScene();
  s.CreateObject("HUD")->AddComponent<UIController>();
  auto* g = s.CreateObject("GM")->AddComponent<GameManager>();
  SceneObject* rex = s.CreateObject("Rex");
  auto* caller = rex->AddComponent<AnimationEventCaller>();
  // The tag is on the child and the caller on its parent, so the search must climb from the tagged
  // object.
  s.CreateObject("Body", &rex->transform())->SetTag("AttackDino");
  e2.RunFrames(20);
  EXPECT_FALSE(g->animEventCaller);
  e2.RunFrames(20);
  EXPECT_EQ(g->animEventCaller.get(), caller);
}

// Seeds 1 to 300 are fixed, so the count repeats from run to run. About 100 rainy plays are
// expected, and the bounds accept 76 to 124.
TEST_F(LevelSetUp, AboutOnePlayInThreeHasRain) {
  int rainy = 0;
  const int plays = 300;
  for (int seed = 1; seed <= plays; ++seed) {
    Build(Mode::JungleMode, seed);
    const bool rain = gm->useRain;
    rainy += rain;
    EXPECT_EQ(Active(gm->rainParticles[0]), rain);
    EXPECT_EQ(gm->rainAudioSource->object().activeSelf(), rain);
    EXPECT_EQ(gm->thunderAudioSource->object().activeSelf(), rain);
    // Off even when it rains: the light is lit only during a flash.
    EXPECT_FALSE(gm->thunderLight->object().activeSelf());
    EXPECT_EQ(gm->IsSequenceRunning("Thunder"), rain);
    EXPECT_EQ(sky->skybox->name(), rain ? "rain sky" : "day sky");
  }
  EXPECT_GT(rainy, plays / 4);
  EXPECT_LT(rainy, plays * 5 / 12);
}

TEST_F(LevelSetUp, ThunderPlaysAClipAndFlashesFourTimes) {
  int seed = 1;
  // Tries seeds from 1 upwards until one gives rain, since thunder runs only then.
  do Build(Mode::JungleMode, seed++);
  while (!gm->useRain);
  audio.Clear();
  std::vector<std::pair<double, bool>> light;  // time, lit
  bool lit = false;
  // Sixteen seconds cover the latest first flash accepted, 15.1 s, and the 0.3 s of changes after
  // it.
  for (int frame = 0; frame < 16 * 60; ++frame) {
    engine.RunFrame();
    const bool now = gm->thunderLight->object().activeSelf();
    // Only changes are recorded, so even entries are the light going on and odd ones going off.
    // Changes 0.1 s apart put the fourth 0.3 s after the first.
    if (now != lit) light.emplace_back(engine.time().ScaledTime(), now);
    lit = now;
  }
  const std::vector<std::string> played = audio.Played();
  ASSERT_FALSE(played.empty());
  // rfind with position 0 matches only at the start, so this is a prefix test; which of the three
  // clips is played is left open.
  EXPECT_EQ(played[0].rfind("thunder ", 0), 0u);
  ASSERT_GE(light.size(), 4u);
  EXPECT_GE(light[0].first, 6.0);
  EXPECT_LE(light[0].first, 15.1);
  EXPECT_TRUE(light[0].second);
  EXPECT_FALSE(light[1].second);
  EXPECT_NEAR(light[1].first - light[0].first, 0.1, 0.02);
  EXPECT_NEAR(light[3].first - light[0].first, 0.3, 0.03);
  EXPECT_FALSE(light[3].second);
}

TEST_F(LevelSetUp, FreeRoamBringsANewAnimalOneSecondAfterAKill) {
  Build(Mode::FreeRoamMode);
  const int before = gm->freeRoamAnimals->transform().childCount();
  gm->StartSequence(gm->AnimalInstant(Vec3{40, 0, 12}), "AnimalInstant");
  // 55 frames are about 0.92 s and the ten after them pass 1 s, so the arrival is caught between
  // the two checks.
  engine.RunFrames(55);
  EXPECT_EQ(gm->freeRoamAnimals->transform().childCount(), before);
  engine.RunFrames(10);
  ASSERT_EQ(gm->freeRoamAnimals->transform().childCount(), before + 1);
  // A new child is added at the end, so the old count is its index.
  SceneObject* spawned = &gm->freeRoamAnimals->transform().GetChild(before)->object();
  EXPECT_TRUE(spawned->activeInHierarchy());
  EXPECT_TRUE(platform::Approximately(spawned->transform().position(), {40, 0, 12}));
}

TEST_F(LevelSetUp, AuthoringOperations) {
  Build(Mode::JungleMode);
  // A value of its own, to show that duplicating copies the level object and the player's place
  // but leaves the time alone.
  gm->levelManagerProMode[1].Reverse_Time = 77;
  gm->LevelsDuplicate();
  EXPECT_EQ(gm->levelManagerProMode[1].levelToOpen, gm->levelManager[1].levelToOpen);
  EXPECT_EQ(gm->levelManagerProMode[1].playerPosition, gm->levelManager[1].playerPosition);
  EXPECT_EQ(gm->levelManagerProMode[1].Reverse_Time, 77);

  // The number is read in two ways: SetPlayerPos counts from one and writes entry 1, while
  // OpenLevel uses it directly as an index and opens entry 2.
  ui->leveltoload = 2;
  player->transform().SetPosition({7, 8, 9});
  gm->SetPlayerPos();
  EXPECT_EQ(gm->levelManager[1].playerPosition, (Vec3{7, 8, 9}));

  gm->OpenLevel();  // entry `leveltoload` opens, the others close
  EXPECT_TRUE(gm->levelManager[2].levelToOpen->activeSelf());
  EXPECT_FALSE(gm->levelManager[0].levelToOpen->activeSelf());

  gm->levelManager_Challange = scene().Find("ChallengeLevels");
  gm->levelManagerChallange.clear();
  // The entries are there at once but empty; their level objects are filled in over the following
  // frames, so they must not be used right after the call.
  gm->SetLevels_Challange();
  EXPECT_EQ(gm->levelManagerChallange.size(), 3u);
  EXPECT_FALSE(gm->levelManagerChallange[0].levelToOpen);
  engine.RunFrames(8);
  EXPECT_EQ(gm->levelManagerChallange[2].levelToOpen->name(), "Level 3");
}

// A screen that saves every capture it is asked for.
class FakeScreen : public platform::ScreenshotService {
 public:
  std::vector<std::string> files;
  // Returning true reports the picture as saved, and the stored number then moves on.
  bool Capture(const std::string& path, int) override {
    files.push_back(path);
    return true;
  }
  bool available() const override { return true; }
};

TEST_F(LevelSetUp, ScreenshotsOnKAndEveryFrameWhenAsked) {
  FakeScreen screen;
  platform::InputSystem inputSystem(engine);
  platform::Input& input = inputSystem.input();
  engine.SetScreenshots(&screen);
  store->SetInt(PrefsKeys::Screenshot, 4);
  auto* shot = engine.NewScene().CreateObject("Shots")->AddComponent<CaptureScreen>();
  // The number is taken from the store when the component is created, so it has to be stored
  // before that.
  EXPECT_EQ(shot->num, 4);
  engine.RunFrame();
  input.PressKey(platform::Key::kK);
  engine.RunFrame();
  engine.RunFrame();  // held, not pressed again
  ASSERT_EQ(screen.files.size(), 1u);
  EXPECT_EQ(screen.files[0], (dir / "screenshots" / "Screenshot4.png").string());
  EXPECT_EQ(store->GetInt(PrefsKeys::Screenshot, 0), 5);
  // One picture a frame: three more files make four, and the stored number goes from 5 to 8.
  shot->takeShots = true;
  engine.RunFrames(3);
  EXPECT_EQ(screen.files.size(), 4u);
  EXPECT_EQ(store->GetInt(PrefsKeys::Screenshot, 0), 8);

  // Without a screen nothing is written and the number stays.
  platform::NullScreenshotService none;
  engine.SetScreenshots(&none);
  platform::LogCapture log;
  // takeShots is still on, so all three frames ask for a picture; the message must nevertheless
  // appear only once.
  engine.RunFrames(3);
  EXPECT_EQ(store->GetInt(PrefsKeys::Screenshot, 0), 8);
  EXPECT_EQ(log.Count("no screen"), 1);
  // Both screens are locals that end before the engine does, so its pointer is cleared here.
  engine.SetScreenshots(nullptr);
}

// The number is appended as it is, without padding. Stored games depend on these exact keys.
TEST(PrefsKeysTest, GunKeysAreBuiltFromTheNumber) {
  EXPECT_EQ(PrefsKeys::guns(2), "guns2");
  EXPECT_EQ(PrefsKeys::guns(12), "guns12");
}

}  // namespace
