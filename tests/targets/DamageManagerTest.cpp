// Hit points of human targets: what wears them down and what does not, the fall as a ragdoll,
// the level's count of humans and its ending, the witness rules with the guards' alarm, the
// quiet death of fatal zones, kill points and the pose copy.

#include "targets/DamageManager.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "frontend/MainMenuController.h"
#include "level/GameManager.h"
#include "level/UIController.h"
#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/kits/Ragdoll.h"
#include "platform/kits/Utilities.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/Text.h"
#include "support/RunFor.h"
#include "targets/Enemy.h"
#include "targets/StairDismount.h"
#include "targets/WatchedBy.h"
#include "targets/guidance.h"

namespace {

using platform::Ref;
using platform::SceneObject;
using platform::Vec3;
using support::RunFor;

// A guard: a root tagged "EnemyParent" with its walker, watch list, animator, controller,
// ragdoll and impact, and one limb (its chest) the shots strike.
struct Guard {
  SceneObject* root = nullptr;
  DamageManager* damage = nullptr;
  Enemy* walker = nullptr;
  WatchedBy* watch = nullptr;
  platform::Animator* animator = nullptr;
  platform::Ragdoll* ragdoll = nullptr;
  platform::Rigidbody* chest = nullptr;
  // Where the guard was made, kept apart from the root because Shoot() aims by it. A body that has
  // moved or fallen since is still shot at along the same line.
  Vec3 at;

  // A shot cast from 10 units in front of the chest, straight at it.
  void Shoot(int points, float distance = 50) const {
    // The distance is an argument of its own and is not measured from the origin. For a guard at
    // {0, 0, 20} the shot starts at {0, 1, 10}, 10 units from the chest, yet reports 50. Tests use
    // this to give each shot its own recognisable distance.
    damage->ApplyDamage(points, {0, 0, 3000}, distance, 1, at + Vec3{0, 1, -10}, {0, 0, 1});
  }
};

// Each test works in three steps: Begin() opens a level and leaves it loading, the test adds
// guards and fills their lists, and Finish() ends the loading and sets the count. Guards made in
// between start together with the level. The scene owns all the objects, so the raw pointers here
// and in Guard are good only while their object lives.
class DamageManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { Begin(); }
  // The mode is static and outlives the fixture, so it goes back to 0 before the next test.
  void TearDown() override { MainMenuController::modeType = 0; }

  SceneObject* Make(const std::string& name, SceneObject* parent = nullptr, bool active = true) {
    SceneObject* o = scene->CreateObject(name, parent ? &parent->transform() : nullptr);
    o->SetActive(active);
    return o;
  }

  // The mission level's manager and HUD, loading until Finish().
  void Begin() {
    // Table tests call Begin() again for each row. That replaces the scene and reassigns every
    // pointer the fixture holds, while the engine and physics stay. A Guard from the previous row
    // belongs to the old scene and must not be used any more.
    scene = &engine.NewScene("Gameplay", 1);
    scene->BeginLoading();
    SceneObject* hud = Make("HUD");
    ui = hud->AddComponent<UIController>();
    ui->LevelFailedP = Make("LevelFailed", hud, false);
    ui->EnemyAlertedText = Make("Alert", hud, false);
    alert = ui->EnemyAlertedText->AddComponent<platform::Text>();
    gm = Make("GameManager")->AddComponent<GameManager>();
    gm->victoryObj = Make("Victory", nullptr, false);
    player = Make("Player");
    // The player stands 20 units higher than the guards and behind their line. The height gives
    // the witness test something to catch: a guard that tilted up at the player, instead of only
    // turning, would fail its upright check.
    player->transform().SetPosition({0, 20, -100});
  }

  // The level counts `humans` targets still to go.
  void Finish(int humans = 2) {
    scene->FinishLoading();
    engine.RunFrames(2);
    // Written after the two frames so that it replaces whatever count the level set-up arrived at.
    // Set before them, it could be overwritten.
    gm->EnemiesLeft = humans;
  }

  Guard MakeGuard(const std::string& name, Vec3 at) {
    Guard g;
    g.at = at;
    g.root = Make(name);
    g.root->SetTag("EnemyParent");
    g.root->transform().SetPosition(at);
    g.damage = g.root->AddComponent<DamageManager>();
    g.walker = g.root->AddComponent<Enemy>();
    g.watch = g.root->AddComponent<WatchedBy>();
    g.animator = g.root->AddComponent<platform::Animator>();
    // The states need no clips, since the tests read nothing but the name of the current state,
    // such as "Fire" for an alarmed guard.
    g.animator->states = {{"Idle", nullptr, 1}, {"Fire", nullptr, 1}};
    g.root->AddComponent<platform::CharacterController>()->center = {0, 1, 0};
    g.ragdoll = g.root->AddComponent<platform::Ragdoll>();
    g.root->AddComponent<StairDismount>();
    SceneObject* chest = Make("Chest", g.root);
    // One unit up, the same height as the origin in Guard::Shoot(), so the line of the shot runs
    // through the middle of the chest.
    chest->transform().SetLocalPosition({0, 1, 0});
    chest->AddComponent<platform::BoxCollider>()->size = {0.5f, 0.8f, 0.3f};
    g.chest = chest->AddComponent<platform::Rigidbody>();
    return g;
  }

  // A scene object that was there and is gone now.
  Ref<SceneObject> Gone(const std::string& name) {
    SceneObject* o = Make(name);
    Ref<SceneObject> ref(o);
    // A frame runs after the destruction so that the reference is already empty when it is handed
    // back. Tests put such references in watch lists, where they take up an entry but stand for
    // nobody. They do so before Finish(), so this frame passes while the level is still loading.
    scene->Destroy(o);
    engine.RunFrame();
    return ref;
  }

  // Scaled time runs again after a result panel stopped it.
  void Resume() {
    // Both the pause and the scale have to be undone. If either stayed, later waits in scaled time
    // could stand still, and a check that nothing more happens would pass without proving
    // anything.
    engine.time().SetPaused(false);
    engine.time().SetTimeScale(1);
  }

  platform::Engine engine;
  // Declared after the engine it refers to, so it is built after it and destroyed before it.
  platform::PhysicsSystem physics{engine};
  platform::Scene* scene = nullptr;
  GameManager* gm = nullptr;
  UIController* ui = nullptr;
  platform::Text* alert = nullptr;
  SceneObject* player = nullptr;
};

// ---- Hit points ----

TEST_F(DamageManagerTest, ShotsWearThePointsDownUntilTheBodyFallsAndThenChangeNothing) {
  struct Case {
    const char* label;
    std::vector<int> shots;
    // Paired with shots by index, so both lists must have the same length.
    std::vector<int> hpAfter;
    int killedBy;  // the shot that kills, counted from 1; 0 for none
  };
  // Points start at 100 and are not clamped at zero: two shots of 60 leave 40 and then -20. Once
  // the body is dead the value freezes, so the shots of 50 and 100 after a kill leave it at 0.
  const Case cases[] = {
      {"AHundredKillsInOne", {100}, {0}, 1},
      {"SixtyNeedsTwo", {60, 60}, {40, -20}, 2},
      {"HitsAfterDeathChangeNothing", {100, 50, 100}, {0, 0, 0}, 1},
      {"SmallHitsLeaveItStanding", {17, 17}, {83, 66}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    Guard g = MakeGuard("Guard", {0, 0, 20});
    Finish();
    // Capturing starts after the set-up, so the count of "RagdollActivating" covers the shots
    // alone. One line for a killed guard, even when more shots follow, shows that the fall is not
    // started twice.
    platform::LogCapture lines;
    for (size_t i = 0; i < c.shots.size(); ++i) {
      // The distance grows by one with each shot, which lets the recorded distance tell which shot
      // was the last to count.
      g.Shoot(c.shots[i], 40.0f + static_cast<float>(i));
      EXPECT_EQ(g.damage->hp, c.hpAfter[i]) << "after shot " << i + 1;
      const bool dead = c.killedBy > 0 && static_cast<int>(i) + 1 >= c.killedBy;
      EXPECT_EQ(g.damage->isDead, dead) << "after shot " << i + 1;
    }
    const int deaths = c.killedBy > 0 ? 1 : 0;
    EXPECT_EQ(lines.Count("RagdollActivating"), deaths);
    EXPECT_EQ(gm->EnemiesLeft, 2 - deaths);
    // The distance of the last shot that took points.
    const size_t last = c.killedBy > 0 ? static_cast<size_t>(c.killedBy) : c.shots.size();
    // With two shots of 60 the second kills, so 41 is expected. In the row with two shots after
    // the death, the first one killed, so the value stays at 40 although shots at 41 and 42
    // followed.
    EXPECT_FLOAT_EQ(g.damage->distancedamage, 40.0f + static_cast<float>(last - 1));
  }
}

// The messages climb from the chest to the root, where the DamageManager sits, under the same name
// as its own method but with a float, an int, no value or an object. Each number is 500, five
// times the full points, so one that got through could not be missed.
TEST_F(DamageManagerTest, TheBulletsPlainDamageMessageDoesNotTouchThePoints) {
  Guard g = MakeGuard("Guard", {0, 0, 20});
  Finish();
  SceneObject& chest = g.chest->object();
  chest.SendMessageUpwards("ApplyDamage", 500.0f);
  chest.SendMessageUpwards("ApplyDamage", 500);
  chest.SendMessageUpwards("ApplyDamage");
  chest.SendMessageUpwards("ApplyDamage", Ref<SceneObject>(&chest));
  EXPECT_EQ(g.damage->hp, 100);
  EXPECT_FALSE(g.damage->isDead);
  EXPECT_EQ(gm->EnemiesLeft, 2);
}

// This form subtracts without running the death: 100 - 150 leaves -50, while isDead stays false
// and the level's count stays at 2. The second call still takes nothing, so isDead cannot be the
// only thing that protects a body whose points are used up.
TEST_F(DamageManagerTest, TheThreeValueFormTakesPointsWithoutADeath) {
  Guard g = MakeGuard("Guard", {0, 0, 20});
  Finish();
  g.damage->ApplyDamage(150, {}, 12);
  EXPECT_EQ(g.damage->hp, -50);
  EXPECT_FLOAT_EQ(g.damage->distancedamage, 12);
  EXPECT_FALSE(g.damage->isDead);
  EXPECT_EQ(gm->EnemiesLeft, 2);
  // A dead body's points are not worn further.
  g.damage->ApplyDamage(10, {}, 99);
  EXPECT_EQ(g.damage->hp, -50);
}

// ---- Death ----

TEST_F(DamageManagerTest, ADeadGuardFallsStopsIsUntaggedFreesThePrisonerAndGoesAfterItsTime) {
  Guard g = MakeGuard("Guard", {0, 0, 20});
  SceneObject* prisoner = Make("Prisoner");
  auto* walk = prisoner->AddComponent<guidance>();
  g.damage->prisonmove = prisoner;
  Finish(3);
  // The body is destroyed during this test, so its end is read through a reference that empties
  // itself. Using g.root after that point would follow a dangling pointer.
  Ref<SceneObject> body(g.root);

  g.Shoot(100);
  EXPECT_TRUE(g.ragdoll->IsRagdoll());
  EXPECT_FALSE(g.walker->enabled());
  EXPECT_EQ(g.root->tag(), "Untagged");
  EXPECT_TRUE(walk->isRoam);
  // Three humans less one leaves two, so the level must not end here. No watchers were set, so the
  // alarm must stay down as well.
  EXPECT_EQ(gm->EnemiesLeft, 2);
  EXPECT_FALSE(gm->IsSequenceRunning("LevelComplete"));
  EXPECT_FALSE(gm->isEnemyAttacking);

  // The two waits bracket the removal: the body is still there 2.7 seconds after the shot and gone
  // by 2.8.
  RunFor(engine, 2.7f);
  EXPECT_TRUE(body);
  RunFor(engine, 0.1f);
  EXPECT_FALSE(body);
}

// Both rounds kill the last human and differ only in map1Part. Part 3 shows the victory object
// between 1.9 and 2.1 seconds after the shot. Part 15 starts "endingShaska" instead and must not
// run "LevelComplete", so that round skips the waits.
TEST_F(DamageManagerTest, TheLastHumanDownEndsTheLevelOrStartsTheStoryEnding) {
  for (int part : {3, 15}) {
    SCOPED_TRACE(part);
    Begin();
    Guard g = MakeGuard("Guard", {0, 0, 20});
    Finish(1);
    gm->map1Part = part;
    g.Shoot(100);
    EXPECT_EQ(gm->EnemiesLeft, 0);
    EXPECT_EQ(gm->IsSequenceRunning("endingShaska"), part == 15);
    if (part == 15) {
      EXPECT_FALSE(gm->IsSequenceRunning("LevelComplete"));
      continue;
    }
    RunFor(engine, 1.9f);
    EXPECT_FALSE(gm->victoryObj->activeSelf());
    RunFor(engine, 0.2f);
    EXPECT_TRUE(gm->victoryObj->activeSelf());
  }
}

// Covers both ways a guard can die, by a shot and through Death2(), because each has to move the
// counter by itself. The text has to be attached before Finish() so that "0 / 2" is already there
// when the level has started.
TEST_F(DamageManagerTest, EveryHumanDownMovesTheHudsKillCounter) {
  gm->enemydefeat = Make("Kills")->AddComponent<platform::Text>();
  Guard shot = MakeGuard("Guard 1", {0, 0, 20});
  Guard fallen = MakeGuard("Guard 2", {5, 0, 20});
  // The level counts each guard through a marker.
  for (const Guard* g : {&shot, &fallen}) Make("RadarArrow", g->root)->SetTag("Animals");
  Finish(2);
  EXPECT_EQ(gm->enemydefeat->text, "0 / 2");
  shot.Shoot(100);
  EXPECT_EQ(gm->enemydefeat->text, "1 / 2");
  fallen.damage->Death2();
  EXPECT_EQ(gm->enemydefeat->text, "2 / 2");
}

// The set-up holds everything that makes a shot loud: a live watcher with allowWatchedBy on, the
// last human, and the part with the story ending. Death2() must still raise no alarm, start no
// ragdoll and end in the ordinary victory, with the body left in place.
TEST_F(DamageManagerTest, AFatalZoneEndsAGuardQuietly) {
  Guard g = MakeGuard("Guard", {0, 0, 20});
  g.watch->watchedBy = {Make("Watcher")};
  g.watch->allowWatchedBy = true;
  Finish(1);
  gm->map1Part = 15;  // the story ending belongs to the ragdoll death only
  Ref<SceneObject> body(g.root);

  g.damage->Death2();
  EXPECT_EQ(g.root->tag(), "Untagged");
  EXPECT_FALSE(g.walker->enabled());
  EXPECT_EQ(gm->EnemiesLeft, 0);
  EXPECT_FALSE(g.ragdoll->IsRagdoll());
  EXPECT_FALSE(gm->isEnemyAttacking);
  EXPECT_FALSE(gm->IsSequenceRunning("endingShaska"));
  RunFor(engine, 1.9f);
  EXPECT_FALSE(gm->victoryObj->activeSelf());
  RunFor(engine, 0.2f);
  EXPECT_TRUE(gm->victoryObj->activeSelf());
  EXPECT_TRUE(body);
  EXPECT_FALSE(ui->LevelFailedP->activeSelf());
}

// ---- Witnesses ----

// kTwo: two live entries, which is not a patrol at its post.
enum class Watchers { kNone, kLive, kGone, kTwo };

// One row of the rules. The first three settings fill watchedBy, allowWatchedBy and
// watchedByPatrol on the guard that is shot, and alarmRaised presets the manager's
// isEnemyAttacking. The remaining fields are the expected outcome.
struct WitnessCase {
  const char* label;
  Watchers watchers;
  bool someoneInside;
  Watchers patrol;
  bool alarmRaised;
  bool fails;
  bool logsNothing;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WitnessCase. Without it a failure would print the row as raw bytes.
void PrintTo(const WitnessCase& c, std::ostream* os) {
  *os << c.label;
}

class Witnesses : public DamageManagerTest, public ::testing::WithParamInterface<WitnessCase> {};

TEST_P(Witnesses, DecideWhetherTheKillFailsTheLevel) {
  const WitnessCase& c = GetParam();
  Guard g = MakeGuard("Guard", {0, 0, 20});
  Guard other = MakeGuard("Other guard", {10, 0, 30});
  // The live list also carries an entry that is gone, which checks that one living watcher is
  // enough whatever stands beside it.
  if (c.watchers == Watchers::kLive) g.watch->watchedBy = {Make("Watcher"), Gone("Left")};
  if (c.watchers == Watchers::kGone) g.watch->watchedBy = {Gone("Watcher"), Gone("Another")};
  g.watch->allowWatchedBy = c.someoneInside;
  if (c.patrol == Watchers::kLive) g.watch->watchedByPatrol = {other.root};
  if (c.patrol == Watchers::kGone) g.watch->watchedByPatrol = {Gone("Patrol")};
  if (c.patrol == Watchers::kTwo) g.watch->watchedByPatrol = {other.root, Make("Patrol")};
  Finish(3);
  gm->isEnemyAttacking = c.alarmRaised;

  platform::LogCapture lines;
  g.Shoot(100);
  // These lines follow the watcher list and not the verdict. A live watcher with nobody inside
  // logs "True" although the level goes on, and a patrol that fails the level without a watcher
  // logs "False".
  EXPECT_EQ(lines.Count("True"), c.watchers == Watchers::kLive ? 1 : 0);
  EXPECT_EQ(lines.Count("False"), c.watchers == Watchers::kLive ? 0 : 1);
  EXPECT_EQ(lines.Count("nothing"), c.logsNothing ? 1 : 0);
  // An alarm that was already up stays up, though that row expects no new failure.
  EXPECT_EQ(gm->isEnemyAttacking, c.fails || c.alarmRaised);
  // Every guard opens fire on the player.
  EXPECT_EQ(other.walker->enabled(), !c.fails);
  if (c.fails) {
    EXPECT_EQ(other.animator->currentState(), "Fire");
    // It faces the player on the ridge above while standing upright.
    Vec3 toPlayer = player->transform().position() - other.root->transform().position();
    // Height is dropped because the guard may only turn about the upright axis. For a guard still
    // at {10, 0, 30} the direction is {-10, 0, -130}, and a dot product above 0.999 allows an
    // error of roughly 2.5 degrees.
    toPlayer.y = 0;
    EXPECT_GT(Vec3::Dot(other.root->transform().forward(), toPlayer.Normalized()), 0.999f);
    EXPECT_NEAR(other.root->transform().up().y, 1, 1e-4f);
    EXPECT_EQ(alert->text, "Police has seen you killing !");
  }
  // The alarm and its text come at once, but the text object and the failed panel appear together,
  // between 1.9 and 2.1 seconds after the shot.
  RunFor(engine, 1.9f);
  EXPECT_FALSE(ui->LevelFailedP->activeSelf());
  EXPECT_FALSE(alert->object().activeSelf());
  RunFor(engine, 0.2f);
  EXPECT_EQ(ui->LevelFailedP->activeSelf(), c.fails);
  EXPECT_EQ(alert->object().activeSelf(), c.fails);
  EXPECT_EQ(ui->failureReason, c.fails ? "Police has seen you killing !" : "");
}

// Taken together, the rows say that a kill fails the level when a live watcher has someone inside,
// or when the patrol list holds exactly one live entry, provided the alarm is not up yet. The
// labels become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Rules, Witnesses,
    ::testing::Values(WitnessCase{"ALiveWatcherWithSomeoneInside", Watchers::kLive, true,
                                  Watchers::kNone, false, true, false},
                      WitnessCase{"ALiveWatcherWithNobodyInside", Watchers::kLive, false,
                                  Watchers::kNone, false, false, false},
                      WitnessCase{"APatrolAtItsPostWithoutAWatcher", Watchers::kNone, false,
                                  Watchers::kLive, false, true, false},
                      WitnessCase{"APatrolEntryThatIsGone", Watchers::kNone, false, Watchers::kGone,
                                  false, false, true},
                      WitnessCase{"TwoPatrolEntries", Watchers::kNone, false, Watchers::kTwo, false,
                                  false, false},
                      WitnessCase{"AllWatchersGone", Watchers::kGone, true, Watchers::kNone, false,
                                  false, false},
                      WitnessCase{"TheAlarmIsAlreadyUp", Watchers::kLive, true, Watchers::kLive,
                                  true, false, false},
                      WitnessCase{"NoWatchersAtAll", Watchers::kNone, true, Watchers::kNone, false,
                                  false, false}),
    [](const ::testing::TestParamInfo<WitnessCase>& info) { return info.param.label; });

// The kills are one second apart, so the first alarm shows its panel at about two seconds and a
// second alarm would show one at about three. The text is then hidden and cleared by hand, and the
// last 1.5 seconds run past that moment: a repeated alarm would bring it back.
TEST_F(DamageManagerTest, ASecondWitnessedKillDuringTheAlarmDoesNotRaiseItAgain) {
  Guard first = MakeGuard("First", {0, 0, 20});
  Guard second = MakeGuard("Second", {5, 0, 20});
  for (const Guard* g : {&first, &second}) {
    g->watch->watchedBy = {Make("Watcher")};
    g->watch->allowWatchedBy = true;
  }
  Finish(3);
  first.Shoot(100);
  RunFor(engine, 1);
  second.Shoot(100);
  RunFor(engine, 1.1f);
  EXPECT_TRUE(ui->LevelFailedP->activeSelf());
  EXPECT_TRUE(alert->object().activeSelf());
  EXPECT_FALSE(ui->IsInvoking("EnemyAlertedShow"));

  Resume();
  alert->object().SetActive(false);
  alert->SetText("");
  RunFor(engine, 1.5f);
  EXPECT_FALSE(alert->object().activeSelf());
  EXPECT_EQ(alert->text, "");
}

// ---- Points and poses ----

TEST_F(DamageManagerTest, AKillPaysItsScoreFiveTimesOverForAHeadZone) {
  Guard g = MakeGuard("Guard", {0, 0, 20});
  g.damage->AfterDead(2);  // nothing keeps the score yet
  auto* keeper = Make("Score")->AddComponent<platform::ScoreKeeper>();
  Finish();
  g.damage->Score = 12;
  // A suffix of 2 pays five times the score, 5 * 12 = 60. Each other value in the table, below or
  // above it, pays the plain 12.
  const std::pair<int, int> cases[] = {{2, 60}, {1, 12}, {0, 12}, {3, 12}};
  for (const auto& [suffix, points] : cases) {
    SCOPED_TRACE(suffix);
    // Points add up in the keeper, so it is emptied for each row to be read alone.
    keeper->ResetScore();
    g.damage->AfterDead(suffix);
    EXPECT_EQ(keeper->score, points);
  }
}

TEST_F(DamageManagerTest, APoseIsCopiedDownTheChildrenThatShareANameOnly) {
  SceneObject* src = Make("Rig");
  SceneObject* spine = Make("Spine", src);
  SceneObject* head = Make("Head", spine);
  Make("Tail", src);
  src->transform().SetPositionAndRotation({1, 2, 3}, platform::Quat::Euler(0, 40, 0));
  spine->transform().SetLocalPosition({0, 1, 0});
  spine->transform().SetLocalRotation(platform::Quat::Euler(10, 0, 0));
  head->transform().SetLocalPosition({0, 0.5f, 0.2f});

  SceneObject* dst = Make("Copy");
  SceneObject* dstSpine = Make("Spine", dst);
  SceneObject* dstHead = Make("Head", dstSpine);
  SceneObject* hat = Make("Hat", dstHead);
  // The parents of the hat have not been moved yet, so this world position is also its local one.
  // The copy then moves the parents, and the last check expects the local value to be unchanged.
  hat->transform().SetPosition({7, 7, 7});
  SceneObject* stray = Make("Arm", dst);
  stray->transform().SetLocalPosition({4, 0, 0});

  // The two roots have different names, "Rig" and "Copy", and the pose is still copied between
  // them: names are matched from the children down. "Tail" exists in the source alone and has to
  // be passed over.
  DamageManager::CopyTransformsRecurse(src->transform(), *dst);
  for (auto [from, to] : {std::pair{src, dst}, {spine, dstSpine}, {head, dstHead}}) {
    SCOPED_TRACE(to->name());
    EXPECT_TRUE(platform::Approximately(to->transform().position(), from->transform().position()));
    EXPECT_LT(platform::Quat::Angle(to->transform().rotation(), from->transform().rotation()),
              0.01f);
  }
  // Children without a namesake keep their own local pose.
  EXPECT_TRUE(platform::Approximately(stray->transform().localPosition(), Vec3{4, 0, 0}));
  EXPECT_TRUE(platform::Approximately(hat->transform().localPosition(), Vec3{7, 7, 7}));
}

}  // namespace
