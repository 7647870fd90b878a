// The end of a level play: the victory and failure sequences with their waits, the coins, the
// unlocking of the next level, the won guns of levels 1 and 5, the challenge countdown, the
// dinosaur's bites and the small operations that targets and scene events call.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/MainMenuController.h"
#include "level/GameManager.h"
#include "level/PrefsKeys.h"
#include "level/UIController.h"
#include "platform/anim/Animation.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/services/Analytics.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Text.h"
#include "support/RunFor.h"
#include "support/TestFolder.h"
#include "targets/AnimationEventCaller.h"

namespace {

using platform::SceneObject;
using support::RunFor;
using Mode = GameManager::LevelType;

// Plays the end of a level on a real GameManager and UIController inside an engine and checks what
// the player, the prefs store and the analytics are left with. Build makes a fresh scene for one
// mode and level, a test starts a named sequence or calls the manager, and RunFor moves time to
// just before and just after each wait ends. Store, analytics and audio belong to the fixture, not
// to the scene, so coins, keys and events carry over from one Build to the next unless a test
// replaces or clears them.
constexpr int kJungleLevels = 6;  // the list that bounds unlocking in every mode

// The clip's name is what the audio backend lists in Played(), so it is by this name that the
// tests tell sounds apart.
std::shared_ptr<platform::AudioClip> Sound(const std::string& name) {
  return std::make_shared<platform::AudioClip>(name, 0.3f);
}

// A gameplay scene with the manager, the HUD's result panels and six levels of one target each.
// The challenge list is longer and the pro list shorter than the jungle one.
class LevelOutcome : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = support::FreshTestFolder("sniper-outcome");
    store = platform::PrefsStore::Open((dir / "prefs.sqlite").string());
    analytics = std::make_unique<platform::LocalAnalytics>(dir.string());
    engine.SetPrefs(store.get());
    engine.SetAnalytics(analytics.get());
    engine.SetAudio(&audio);
  }
  // The mode and the two won-gun fields are static and would outlive the fixture; left as they
  // are, they would leak into the next test of the same process.
  void TearDown() override {
    MainMenuController::modeType = 0;
    GameManager::unlockGunLevel = false;
    GameManager::unLockedGunNumber = 0;
    engine.time().SetTimeScale(1);
    std::filesystem::remove_all(dir);
  }

  SceneObject* Make(const std::string& name, SceneObject* parent = nullptr, bool active = true) {
    SceneObject* o = engine.scene().CreateObject(name, parent ? &parent->transform() : nullptr);
    o->SetActive(active);
    return o;
  }
  platform::AudioSource* Source(const std::string& name, const std::string& clip,
                                bool active = true) {
    auto* source = Make(name, nullptr, active)->AddComponent<platform::AudioSource>();
    source->clip = Sound(clip);
    return source;
  }

  // Mode and level are written before the scene exists because the manager picks them up while it
  // is being set up. Each call opens a new scene and points gm and ui at it, so object pointers
  // kept from an earlier Build no longer belong to the current scene.
  void Build(Mode mode, int level) {
    MainMenuController::modeType = static_cast<int>(mode);
    store->SetInt(PrefsKeys::CurrentSceneOne, level);
    platform::Scene& s = engine.NewScene("Gameplay", 1);
    // Hooks are held back until FinishLoading, so the manager and the UI wake with the references
    // below already filled in.
    s.BeginLoading();
    SceneObject* hud = Make("Canvas");
    ui = hud->AddComponent<UIController>();
    ui->Canvas = hud;
    ui->InGameUI = Make("InGameUI", hud);
    ui->LevelCompleteP = Make("LevelCompleteP", hud, false);
    ui->LevelFailedP = Make("LevelFailedP", hud, false);
    ui->failedReasonText =
        Make("FailedReason", ui->LevelFailedP.get())->AddComponent<platform::Text>();
    ui->gunUnlockedPanel = Make("GunUnlockedPanel", hud, false);
    ui->gunUnlockedCamera = Make("GunUnlockedCamera", nullptr, false);
    // The order matters: index 0 is the model shown after level 1, index 1 the one after level 5.
    ui->gunsUnlockedModel = {Make("WonGunA", nullptr, false), Make("WonGunB", nullptr, false)};
    ui->totalheadShotCount = Make("Headshots", hud)->AddComponent<platform::Text>();

    gm = Make("GameManager")->AddComponent<GameManager>();
    gm->player = Make("Player");
    gm->coins = Make("Coins", hud)->AddComponent<platform::Text>();
    gm->victoryObj = Make("Victory", nullptr, false);
    gm->victoryObj->AddComponent<platform::AudioSource>()->clip = Sound("victory");
    gm->victoryStarObj = Make("VictoryStars", nullptr, false);
    gm->playerHit = Source("PlayerHit", "player hit");
    gm->playerDie = Source("PlayerDie", "player die");
    gm->scopeZoom = Source("ScopeZoom", "scope zoom");
    // Starts inactive, so that the bite test can see the manager switch it on.
    gm->hitFlashTween = Make("HitFlash", hud, false)->AddComponent<platform::Text>();
    // Level numbers start at 1 and every root starts closed; opening the chosen one is left to the
    // manager. The "Animals" tag is what makes the deer count as a target.
    auto list = [&](const char* name, int count) {
      SceneObject* root = Make(name);
      std::vector<GameManager::LevelManager> levels;
      for (int n = 1; n <= count; ++n) {
        GameManager::LevelManager e;
        e.levelToOpen = Make("Level " + std::to_string(n), root, false);
        Make("Deer", e.levelToOpen.get())->SetTag("Animals");
        // The challenge countdown starts from this value, hence the 60 expected in the countdown
        // test.
        e.Reverse_Time = 60;
        levels.push_back(e);
      }
      return levels;
    };
    gm->levelManager = list("Levels", kJungleLevels);
    // With nine entries here, five in the pro list and six in the jungle one, a bound taken from
    // the wrong list shows up: a win at challenge level 6 would unlock 7, and a win at pro level 5
    // would stay at 5, while both must give 6.
    gm->levelManagerChallange = list("ChallengeLevels", kJungleLevels + 3);
    gm->levelManagerProMode = list("ProLevels", kJungleLevels - 1);
    s.FinishLoading();
    // One frame passes here, so the times counted in the tests begin with a level that is already
    // set up.
    engine.RunFrame();
  }

  int Coins() { return store->GetInt(PrefsKeys::totalcoins, 0); }
  // An empty reference counts as not shown. Only the object's own switch is read, so a panel can
  // count as shown under a hidden parent; the failure test therefore checks Canvas separately.
  bool Shown(const platform::Ref<SceneObject>& o) { return o && o->activeSelf(); }
  // The analytics events of this fixture's level play that carry `parameter`.
  std::vector<platform::Analytics::Event> Events(const std::string& parameter) {
    // The record spans all Builds of a test, so sizes taken from it are running totals and the
    // newest event is at the back.
    std::vector<platform::Analytics::Event> out;
    for (const auto& e : analytics->EventsThisRun())
      if (e.parameter == parameter) out.push_back(e);
    return out;
  }

  // Members are destroyed in reverse order, so the engine goes before the audio, analytics and
  // store it was given raw pointers to. Keep it declared after them.
  std::filesystem::path dir;
  std::unique_ptr<platform::PrefsStore> store;
  std::unique_ptr<platform::LocalAnalytics> analytics;
  platform::NullAudioBackend audio;
  platform::Engine engine;
  GameManager* gm = nullptr;
  UIController* ui = nullptr;
};

// With a delay of 3 s the banner comes at 3 s and the panel at 8.6 s; the stars, the stop of the
// countdown and the end of the banner fall in between. Each step is checked on both sides of its
// moment, so a change to one wait fails at the step it moved.
TEST_F(LevelOutcome, VictoryWaitsItsDelayTwiceAndShowsTheBannerOnTheWay) {
  Build(Mode::JungleMode, 3);
  store->SetInt(PrefsKeys::totalcoins, 450);
  // Set by hand so that the sequence has something to switch off. In jungle mode the flag alone
  // does not make the timer move.
  gm->timerEnabled = true;
  EXPECT_TRUE(gm->StartSequence("LevelComplete", 3.0f) != 0);

  RunFor(engine, 2.9);
  EXPECT_FALSE(Shown(gm->victoryObj));
  RunFor(engine, 0.2);  // 3.1 s
  EXPECT_TRUE(Shown(gm->victoryObj));
  EXPECT_FALSE(Shown(gm->victoryStarObj));
  RunFor(engine, 1.5);  // 4.6 s
  EXPECT_TRUE(Shown(gm->victoryStarObj));
  EXPECT_EQ(audio.Played().back(), "victory");
  EXPECT_TRUE(gm->timerEnabled);
  RunFor(engine, 1.1);  // 5.7 s: the countdown stops, the banner goes 2 s later
  EXPECT_FALSE(gm->timerEnabled);
  RunFor(engine, 1.8);  // 7.5 s
  EXPECT_TRUE(Shown(gm->victoryObj));
  RunFor(engine, 0.3);  // 7.8 s
  EXPECT_FALSE(Shown(gm->victoryObj));
  EXPECT_FALSE(Shown(gm->victoryStarObj));

  // The panel and the coins come after 2 x 3 + 2.6 = 8.6 s.
  RunFor(engine, 0.7);  // 8.5 s
  // 0.1 s before the end nothing is paid yet: the 200 coins arrive together with the panel, taking
  // 450 to 650.
  EXPECT_EQ(Coins(), 450);
  EXPECT_FALSE(Shown(ui->LevelCompleteP));
  RunFor(engine, 0.3);  // 8.8 s
  EXPECT_EQ(Coins(), 650);
  EXPECT_TRUE(Shown(ui->LevelCompleteP));
  EXPECT_EQ(gm->coins->text, "650");
  // The panel freezes game time, so waits started afterwards do not run out until the scale is put
  // back to 1. Tests that go on after a panel do that first.
  EXPECT_EQ(engine.time().TimeScale(), 0.0f);
  EXPECT_TRUE(UIController::isPause);
}

// A win pays 200 coins in every mode and lifts the mode's own key to the level after the one won,
// capped at six and never lowered. Winning safari level 3 with the key at 1 gives 4, not 2;
// replaying jungle level 2 with the key at 5 leaves 5, because 3 is less.
TEST_F(LevelOutcome, PayoutAndUnlockingByModeAndLevel) {
  struct Case {
    Mode mode;
    int level;
    const char* key;            // the mode's key; null in free roam
    std::optional<int> before;  // absent: a fresh store
    std::optional<int> after;   // absent: the key is never written
    const char* event;          // the "Completed" event; null: none
  };
  const Case cases[] = {
      {Mode::JungleMode, 3, PrefsKeys::MaxSceneOne, std::nullopt, 4, "LevelProgression"},
      {Mode::JungleMode, 3, PrefsKeys::MaxSceneOne, 3, 4, "LevelProgression"},
      {Mode::JungleMode, 2, PrefsKeys::MaxSceneOne, 5, 5, "LevelProgression"},  // replay
      {Mode::SafariMode, 3, PrefsKeys::LevelUnlockedSafari, 1, 4, "LevelProgressionSafari"},
      {Mode::ChallangeMode, 3, PrefsKeys::LevelUnlockedChallange, 3, 4,
       "LevelProgressionChallange"},
      {Mode::ProMode, 4, PrefsKeys::LevelUnlockedProMode, std::nullopt, 5,
       "LevelProgressionProMode"},
      // The last jungle level unlocks nothing, in every mode, whatever the mode's own list.
      {Mode::JungleMode, kJungleLevels, PrefsKeys::MaxSceneOne, kJungleLevels, kJungleLevels,
       "LevelProgression"},
      {Mode::ChallangeMode, kJungleLevels, PrefsKeys::LevelUnlockedChallange, kJungleLevels,
       kJungleLevels, "LevelProgressionChallange"},
      {Mode::ProMode, kJungleLevels - 1, PrefsKeys::LevelUnlockedProMode, std::nullopt,
       kJungleLevels, "LevelProgressionProMode"},
      {Mode::FreeRoamMode, 3, nullptr, std::nullopt, std::nullopt, nullptr},
  };
  const char* keys[] = {PrefsKeys::MaxSceneOne, PrefsKeys::LevelUnlockedSafari,
                        PrefsKeys::LevelUnlockedChallange, PrefsKeys::LevelUnlockedProMode};
  const int coins = 1000;
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(GameManager::ProgressionEvent(c.mode)) + " level " +
                 std::to_string(c.level));
    // A fresh store for every case.
    store = platform::PrefsStore::Open((dir / ("case" + std::to_string(++round))).string());
    // The assignment above has destroyed the store the engine was pointing at, so the new one must
    // be handed over before anything reads or writes prefs.
    engine.SetPrefs(store.get());
    store->SetInt(PrefsKeys::totalcoins, coins);
    // With guns 2 and 4 owned, no won-gun panel takes the place of the complete panel. The pro
    // case at level 5 needs this for the last check of the loop.
    store->SetInt(PrefsKeys::guns(2), 1);
    store->SetInt(PrefsKeys::guns(4), 1);
    // An absent value leaves the key missing, which also covers how a win treats a mode that was
    // never played. Free roam has no key, and its case gives no value here.
    if (c.before) store->SetInt(c.key, *c.before);
    Build(c.mode, c.level);
    // Events of earlier cases are still in the record, so the check below compares with this count
    // instead of with 1.
    const size_t completedBefore = Events("Completed").size();
    platform::LogCapture log;
    gm->StartSequence("LevelComplete", 2.0f);
    // With a delay of 2 s the panel is due after 2 x 2 + 2.6 = 6.6 s.
    RunFor(engine, 7);
    EXPECT_EQ(Coins(), coins + 200);
    for (const char* key : keys) {
      // Only the key of the mode being played may exist afterwards. In free roam the key is null,
      // so this is false for all four and none may have been written.
      const bool own = c.key && std::string(key) == c.key;
      if (own && c.after) {
        // The default of -1 cannot be mistaken for an unlocked level, so a missing key fails here
        // too.
        EXPECT_EQ(store->GetInt(key, -1), *c.after) << key;
      } else {
        EXPECT_FALSE(store->HasKey(key)) << key << " was written";
      }
    }
    // The line is logged for levels 1 to 5 whatever the mode, even in free roam and on a replay
    // where no key changes; at level 6 it must be absent.
    EXPECT_EQ(log.Contains("levelIncre"), c.level <= kJungleLevels - 1);
    const auto completed = Events("Completed");
    // Stops the test on a mismatch, because the lines below read the last element.
    ASSERT_EQ(completed.size(), completedBefore + (c.event ? 1 : 0));
    if (c.event) {
      EXPECT_EQ(completed.back().name, c.event);
      EXPECT_EQ(completed.back().value, "Level" + std::to_string(c.level));
    }
    EXPECT_TRUE(Shown(ui->LevelCompleteP));
  }
}

// The first outcome to show its panel settles the level. Later wins and losses of the same play
// must leave coins, panels and events as they are.
TEST_F(LevelOutcome, LevelIsSettledOnceWhateverStartsTwice) {
  // Two last targets in the same frame: one payout, one panel.
  store->SetInt(PrefsKeys::totalcoins, 100);
  Build(Mode::JungleMode, 2);
  gm->StartSequence("LevelComplete", 3.0f);
  gm->StartSequence("LevelComplete", 3.0f);
  RunFor(engine, 10);
  EXPECT_EQ(Coins(), 300);
  EXPECT_EQ(Events("Completed").size(), 1u);
  // A loss after the win has been shown changes nothing.
  engine.time().SetTimeScale(1);
  // Time runs again, so this 1 s wait does end within the 2 s below. The failed panel stays hidden
  // because the level is settled, not because the clock stands still.
  gm->StartSequence("LevelFailed", 1.0f);
  RunFor(engine, 2);
  EXPECT_FALSE(Shown(ui->LevelFailedP));
  EXPECT_TRUE(Shown(ui->LevelCompleteP));

  // The player falls while the victory banner is up: the loss is what the player sees, and
  // the victory that would have come later pays nothing.
  Build(Mode::JungleMode, 2);
  gm->StartSequence("LevelComplete", 3.0f);
  RunFor(engine, 4);
  // Started at 4 s, the loss is due at 7 s, ahead of the win due at 8.6 s.
  gm->StartSequence("LevelFailed", 3.0f);
  RunFor(engine, 3.1);
  EXPECT_TRUE(Shown(ui->LevelFailedP));
  engine.time().SetTimeScale(1);  // even if something let time run again
  // Carries the play to about 12 s, well past the moment at which the victory would have paid, so
  // the unchanged 300 coins show that it was dropped.
  RunFor(engine, 5);
  EXPECT_EQ(Coins(), 300);
  EXPECT_FALSE(Shown(ui->LevelCompleteP));
  // The loss started after the earlier win must not have been reported, so this is the only one in
  // the whole test.
  EXPECT_EQ(Events("Failed").size(), 1u);
}

// A loss waits its delay once, where a win waits it twice: with 2 s the panel is absent at 1.9 s
// and up at 2.1 s, and time stops with it.
TEST_F(LevelOutcome, FailureWaitsItsDelayShowsThePanelAndPaysNothing) {
  store->SetInt(PrefsKeys::totalcoins, 100);
  Build(Mode::SafariMode, 4);
  gm->StartSequence("LevelFailed", 2.0f);
  RunFor(engine, 1.9);
  EXPECT_FALSE(Shown(ui->LevelFailedP));
  RunFor(engine, 0.2);
  EXPECT_TRUE(Shown(ui->LevelFailedP));
  EXPECT_TRUE(Shown(ui->Canvas));
  EXPECT_EQ(engine.time().TimeScale(), 0.0f);
  EXPECT_EQ(Coins(), 100);
  EXPECT_FALSE(store->HasKey(PrefsKeys::LevelUnlockedSafari));
  ASSERT_EQ(Events("Failed").size(), 1u);
  EXPECT_EQ(Events("Failed")[0].name, "LevelProgressionSafari");
  EXPECT_EQ(Events("Failed")[0].value, "Level4");

  EXPECT_EQ(ui->failedReasonText->text, "") << "nothing said why";

  // Two losses: the panel tells of the first.
  Build(Mode::FreeRoamMode, 1);
  // The reason may be given before the sequence starts. Once there is one, a later call during the
  // wait does not replace it.
  ui->FailedBecause("first");
  gm->StartSequence("LevelFailed", 1.0f);
  ui->FailedBecause("second");
  RunFor(engine, 1.2);
  EXPECT_TRUE(Shown(ui->LevelFailedP));
  EXPECT_EQ(ui->failedReasonText->text, "first");
  EXPECT_EQ(Events("Failed").size(), 1u);  // free roam reports no failure
}

// Level 1 is tied to gun 2 and level 5 to gun 4. Only owning that very gun suppresses the panel,
// so gun 3 changes nothing at level 1 and gun 2 changes nothing at level 5.
TEST_F(LevelOutcome, WonGunPanelAfterLevelsOneAndFiveUntilTheGunIsOwned) {
  struct Case {
    int level;
    int ownedGun;  // 0: none owned
    bool gunPanel;
    int model;  // the won gun shown; -1: none
  };
  const Case cases[] = {
      {1, 0, true, 0},   {1, 3, true, 0}, {1, 2, false, -1}, {5, 0, true, 1},
      {5, 4, false, -1}, {5, 2, true, 1}, {2, 0, false, -1}, {3, 0, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", gun " + std::to_string(c.ownedGun));
    // The store is shared by all cases, so each gun key is written every time; a stored 0 has to
    // count as not owned.
    for (int n = 2; n <= 4; ++n) store->SetInt(PrefsKeys::guns(n), n == c.ownedGun ? 1 : 0);
    Build(Mode::JungleMode, c.level);
    gm->StartSequence("LevelComplete", 1.0f);
    // The sequence ends after 2 x 1 + 2.6 = 4.6 s.
    RunFor(engine, 5);
    EXPECT_EQ(Shown(ui->gunUnlockedPanel), c.gunPanel);
    EXPECT_EQ(Shown(ui->gunUnlockedCamera), c.gunPanel);
    EXPECT_EQ(Shown(ui->LevelCompleteP), !c.gunPanel);
    // A model of -1 matches neither index, so both models must then be hidden.
    for (int m = 0; m < 2; ++m) EXPECT_EQ(Shown(ui->gunsUnlockedModel[m]), m == c.model);
  }
}

// Round 0 wins the level and claims the gun; round 1 plays the same level again on the same store,
// where the stored gun key must keep the offer away.
TEST_F(LevelOutcome, ClaimedGunIsOwnedEquippedAndNotOfferedAgain) {
  for (int level : {1, 5}) {
    SCOPED_TRACE("level " + std::to_string(level));
    const int gun = level == 1 ? 2 : 4;
    for (int round = 0; round < 2; ++round) {
      Build(Mode::SafariMode, level);
      gm->StartSequence("LevelComplete", 1.0f);
      RunFor(engine, 5);
      if (round == 0) {
        ASSERT_TRUE(Shown(ui->gunUnlockedPanel));
        EXPECT_EQ(engine.time().TimeScale(), 1.0f);  // the won gun shows in a live scene
        // Claiming does the whole hand-over in one call: it stores the gun, sets the two static
        // fields, closes the won-gun panel and its camera, and opens the complete panel, which is
        // what freezes time.
        ui->ClaimUnlockedGun();
        EXPECT_EQ(store->GetInt(PrefsKeys::guns(gun), 0), 1);
        EXPECT_TRUE(GameManager::unlockGunLevel);
        EXPECT_EQ(GameManager::unLockedGunNumber, gun);
        EXPECT_FALSE(Shown(ui->gunUnlockedPanel));
        EXPECT_FALSE(Shown(ui->gunUnlockedCamera));
        EXPECT_TRUE(Shown(ui->LevelCompleteP));
        EXPECT_EQ(engine.time().TimeScale(), 0.0f);
      } else {
        EXPECT_FALSE(Shown(ui->gunUnlockedPanel));  // owned now: straight to the panel
        EXPECT_TRUE(Shown(ui->LevelCompleteP));
      }
    }
  }
}

// The time scale enters twice: a frame takes its scaled duration times the scale off the timer. At
// scale 1 that is plain seconds, but at 0.2 two real seconds cost 2 x 0.2 x 0.2 = 0.08.
TEST_F(LevelOutcome, ChallengeCountdownFollowsGameTimeSquared) {
  Build(Mode::ChallangeMode, 2);
  ASSERT_EQ(gm->gameplayTimer, 60.0f);
  RunFor(engine, 2);
  EXPECT_EQ(gm->gameplayTimer, 60.0f);  // the objective panel is still up
  // Closing the objective panel is what starts the countdown; until then two seconds of play cost
  // nothing.
  ui->HowToPlayOff();
  EXPECT_TRUE(gm->timerEnabled);
  RunFor(engine, 1);
  EXPECT_NEAR(gm->gameplayTimer, 59.0f, 0.02f);

  ui->PauseGame();
  RunFor(engine, 5);
  EXPECT_NEAR(gm->gameplayTimer, 59.0f, 0.02f);
  ui->ResumeGame();

  engine.time().SetTimeScale(0.2f);  // the bullet camera's slow motion
  RunFor(engine, 2);                 // 0.4 s of game time, 0.08 s off the clock
  EXPECT_NEAR(gm->gameplayTimer, 58.92f, 0.01f);
  engine.time().SetTimeScale(1);

  // Out of time: the failed panel one second later.
  gm->gameplayTimer = 0.1f;
  // The 0.1 s left run out within this step, which switches the timer off but leaves the panel for
  // a second later.
  RunFor(engine, 0.15);
  EXPECT_FALSE(gm->timerEnabled);
  EXPECT_FALSE(Shown(ui->LevelFailedP));
  RunFor(engine, 1.0);
  EXPECT_TRUE(Shown(ui->LevelFailedP));
  EXPECT_EQ(ui->failedReasonText->text, "Time is up!");
  EXPECT_EQ(Events("Failed").back().name, "LevelProgressionChallange");

  // Outside the challenge the timer never moves, even when set.
  Build(Mode::JungleMode, 2);
  // Value and flag are both set by hand, so the mode is the only thing left that can hold the
  // timer still.
  gm->gameplayTimer = 30;
  gm->timerEnabled = true;
  RunFor(engine, 1);
  EXPECT_EQ(gm->gameplayTimer, 30.0f);
}

// A dinosaur whose animator knows its retreat.
class Bites : public LevelOutcome {
 protected:
  // Attaches the attacker by hand, so the tests need not wait for the manager's own search for it.
  void BuildWithAttacker() {
    Build(Mode::JungleMode, 2);
    SceneObject* rex = Make("Rex");
    caller = rex->AddComponent<AnimationEventCaller>();
    animator = rex->AddComponent<platform::Animator>();
    // "Run" is the state before a bite and "R_AttackMidAir" the one the manager must switch to;
    // the names have to match exactly.
    for (const char* state : {"Run", "R_AttackMidAir"}) {
      platform::AnimatorState st;
      st.name = state;
      st.clip = std::make_shared<platform::AnimationClip>(state, 1.0f, platform::WrapMode::kLoop);
      animator->states.push_back(st);
    }
    animator->defaultState = "Run";
    engine.RunFrame();
    gm->animEventCaller = caller;
    // Drops what was played during set-up, so Heard counts from zero.
    audio.Clear();
  }
  int Heard(const std::string& clip) {
    int n = 0;
    for (const std::string& c : audio.Played()) n += c == clip;
    return n;
  }

  AnimationEventCaller* caller = nullptr;
  platform::Animator* animator = nullptr;
};

// Two bites kill however far apart they are. The first one's counter, sound and flash are there at
// once, while the recoil takes over only after a moment of running time.
TEST_F(Bites, FirstBiteHurtsAndSendsTheDinosaurBackTheSecondKills) {
  BuildWithAttacker();
  gm->PlayerIsHit();
  EXPECT_EQ(caller->hitCount, 1);
  EXPECT_EQ(Heard("player hit"), 1);
  EXPECT_TRUE(gm->hitFlashTween->object().activeSelf());  // the red flash
  EXPECT_FALSE(gm->reverseAnimIsRunning);
  RunFor(engine, 0.05);
  EXPECT_TRUE(gm->reverseAnimIsRunning);
  EXPECT_EQ(animator->currentState(), "R_AttackMidAir");
  EXPECT_FLOAT_EQ(animator->speed, 0.3f);

  // Long after the first bite, the second one still ends the level play.
  RunFor(engine, 30);
  EXPECT_FALSE(Shown(ui->LevelFailedP));
  EXPECT_EQ(Heard("player die"), 0);
  gm->PlayerIsHit();
  EXPECT_EQ(caller->hitCount, 2);
  EXPECT_EQ(Heard("player hit"), 2);
  // Death is bracketed at 0.9 s and 1.1 s: its sound and the panel come one second after the
  // second bite, not with it.
  RunFor(engine, 0.9);
  EXPECT_EQ(Heard("player die"), 0);
  EXPECT_FALSE(Shown(ui->LevelFailedP));
  RunFor(engine, 0.2);
  EXPECT_EQ(Heard("player die"), 1);
  EXPECT_TRUE(Shown(ui->LevelFailedP));
  EXPECT_EQ(ui->failedReasonText->text, "You were bitten!");
}

TEST_F(Bites, TheRecoilPlaysOnTheAnimatorTheAttackerNames) {
  BuildWithAttacker();
  // The bite counter sits on the dinosaur's root; its animator is on the model below.
  SceneObject* model = Make("Model", &caller->object());
  auto* rig = model->AddComponent<platform::Animator>();
  platform::AnimatorState recoil;
  recoil.name = "R_AttackMidAir";
  recoil.clip = std::make_shared<platform::AnimationClip>("R", 1.0f, platform::WrapMode::kOnce);
  rig->states = {recoil};
  // BuildWithAttacker leaves this field alone, and the recoil then plays on the Animator beside
  // the counter. Naming another one here must move it there and leave the root's state and speed
  // untouched.
  caller->animator = rig;
  platform::LogCapture log;
  gm->PlayerIsHit();
  EXPECT_TRUE(log.Contains("hit collider 1 increment of one 1"));
  RunFor(engine, 0.05);
  EXPECT_EQ(rig->currentState(), "R_AttackMidAir");
  EXPECT_FLOAT_EQ(rig->speed, 0.3f);
  EXPECT_NE(animator->currentState(), "R_AttackMidAir");
  EXPECT_FLOAT_EQ(animator->speed, 1);
}

// Three bites are one more than would kill, and 3 s is longer than the wait before death, so a
// bite counted without an attacker would show up.
TEST_F(Bites, WithoutAnAttackerBitesAreHarmless) {
  Build(Mode::JungleMode, 2);
  audio.Clear();
  for (int i = 0; i < 3; ++i) gm->PlayerIsHit();
  RunFor(engine, 3);
  EXPECT_TRUE(audio.Played().empty());
  EXPECT_FALSE(Shown(ui->LevelFailedP));
}

// The methods are found by their name as a string, so the spellings used here, odd ones included,
// are part of the contract: renaming a method breaks its callers without a compile error.
TEST_F(LevelOutcome, SmallOperationsByName) {
  Build(Mode::JungleMode, 2);
  // The slow bullet lasts three seconds of game time.
  EXPECT_TRUE(gm->CallMethod("SetSlowBullet"));
  EXPECT_TRUE(gm->slowBullet);
  RunFor(engine, 2.9);
  EXPECT_TRUE(gm->slowBullet);
  RunFor(engine, 0.2);
  EXPECT_FALSE(gm->slowBullet);

  // One name covers two methods: with a bool it sets the flag, without an argument it reads it.
  EXPECT_TRUE(gm->CallMethod("ReverseAnimIsRunning", true));
  EXPECT_TRUE(gm->reverseAnimIsRunning);
  EXPECT_TRUE(gm->ReverseAnimIsRunning());
  EXPECT_TRUE(gm->CallMethod("SetReverseAnimToFalse", false));
  EXPECT_FALSE(gm->ReverseAnimIsRunning());

  audio.Clear();
  EXPECT_TRUE(gm->CallMethod("ScopeZoomPlay"));
  EXPECT_TRUE(gm->CallMethod("PlayerHitSound"));
  EXPECT_EQ(audio.Played(), (std::vector<std::string>{"scope zoom", "player hit"}));

  // A vehicle's blow: a pain effect of its own, with its sound.
  SceneObject* pain = Make("PainFade", nullptr, false);
  pain->AddComponent<platform::AudioSource>()->clip = Sound("pain");
  gm->painFadeObj = pain;
  audio.Clear();
  EXPECT_TRUE(gm->CallMethod("ApplyDammage"));
  EXPECT_TRUE(gm->CallMethod("ApplyDammage"));
  // Each blow makes its own copy of the inactive template and activates it. Two blows must leave
  // two live copies, not one that was restarted.
  int shown = 0;
  for (SceneObject* o : engine.scene().Objects())
    shown += o->name() == "PainFade(Clone)" && o->activeSelf();
  EXPECT_EQ(shown, 2);
  EXPECT_FALSE(pain->activeSelf());  // the template itself stays put
  EXPECT_EQ(audio.Played(), (std::vector<std::string>{"pain", "pain"}));

  // The archer falls: only its height stays held.
  SceneObject* archer = Make("Archer");
  auto* body = archer->AddComponent<platform::Rigidbody>();
  body->constraints = platform::kFreezeAll;
  gm->archer = archer;
  // Compared for equality: sideways movement and all rotation must be released, with nothing but
  // the Y position still frozen.
  EXPECT_TRUE(gm->CallMethod("unfreez"));
  EXPECT_EQ(body->constraints, platform::kFreezePositionY);

  // These are only looked up, not run, as several of them would end the level play.
  for (const char* name :
       {"LevelComplete", "LevelFailed", "endingShaska", "Die", "PlayerIsHit",
        "ReverseAnimationTrigger", "Victory", "VictorStar", "VictoryFalse", "PlayerHitImage"})
    EXPECT_NE(GameManager::StaticType().FindMethod(name), nullptr) << name;
}

// The sequence is started by hand at level 2, so it does not depend on the level number. It waits
// 3 s, then swaps the player and the game UI for the ending scene and starts the prisoner's walk.
TEST_F(LevelOutcome, EndingOfTheSixteenthLevel) {
  Build(Mode::JungleMode, 2);
  gm->endingshaska = Make("EndingShaska", nullptr, false);
  SceneObject* prisoner = Make("Prisoner");
  auto* walk = prisoner->AddComponent<platform::Animator>();
  platform::AnimatorState st;
  st.name = "Walk";
  st.clip = std::make_shared<platform::AnimationClip>("Walk", 1.0f, platform::WrapMode::kLoop);
  walk->states.push_back(st);
  gm->prison = prisoner;
  engine.RunFrame();
  ui->HowToPlayOff();
  gm->StartSequence("endingShaska");
  RunFor(engine, 2.9);
  EXPECT_FALSE(Shown(gm->endingshaska));
  EXPECT_TRUE(Shown(ui->InGameUI));
  RunFor(engine, 0.2);
  EXPECT_TRUE(Shown(gm->endingshaska));
  EXPECT_EQ(walk->currentState(), "Walk");
  EXPECT_FALSE(Shown(ui->InGameUI));
  EXPECT_FALSE(Shown(gm->player));
  // Then the level completes with a delay of 2 s: 2 x 2 + 2.6 s later.
  RunFor(engine, 6.3);
  EXPECT_FALSE(Shown(ui->LevelCompleteP));
  RunFor(engine, 0.4);
  EXPECT_TRUE(Shown(ui->LevelCompleteP));
}

}  // namespace
