// The guards of the two gameplay scenes: a kill in sight of a watcher raises the alarm, the
// watcher first wins the level, a patrol at its post sees the guard it watches, and the last
// guard of the story's ending sets the prisoner free.

#include <gtest/gtest.h>

#include "content/ScenesFixture.h"
#include "platform/kits/Ragdoll.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "targets/guidance.h"

namespace {

using namespace scenes;

// Plays jungle levels in each scene of kScenes and checks how the game reacts when guards are
// shot. Each test loads a scene at a chosen level, starts it and takes the level's root from the
// game manager. ShootDown then fires at a guard until GuardDown reports it out, and PairOf
// supplies a watched guard with its watcher. Guards are held through platform::Ref because a body
// can be removed while a test runs; a null guard therefore counts as down.
bool GuardDown(SceneObject* guardRoot) {
  if (!guardRoot) return true;
  auto* damage = guardRoot->GetComponent<DamageManager>();
  return !damage || damage->isDead;
}

// Shoots at a guard's trunk until it falls.
bool ShootDown(LoadedScene& loaded, const platform::Ref<SceneObject>& guard, float seconds = 20) {
  // t is a budget, not measured time: each round costs 2 even if the guard falls sooner. With the
  // default of 20 there are at most 10 shots, at t = 0, 2, ... 18.
  for (float t = 0; t < seconds && !GuardDown(guard.get()); t += 2) {
    // The zone is looked up afresh for each round instead of being kept across frames. A missing
    // zone or a failed shot gives up with false, which stops the calling test.
    SceneObject* torso = guard ? BodyZone(*guard) : nullptr;
    if (!torso || !ShootAt(loaded, *torso)) return false;
    // The result is ignored because a guard still standing after two seconds simply gets the next
    // round.
    loaded.RunUntil([&] { return GuardDown(guard.get()); }, 2);
  }
  return GuardDown(guard.get());
}

// Both refs stay empty when no pair is found, so callers test them before use.
struct WatchedPair {
  platform::Ref<SceneObject> watched, watcher;
};

// Takes the first guard with exactly one watcher, so that killing this watcher leaves nobody in
// its watchedBy list to see it die. Patrols are kept in a separate list, watchedByPatrol, and are
// not considered.
WatchedPair PairOf(SceneObject& level) {
  for (Enemy* guard : Below<Enemy>(level)) {
    // Relies on every Enemy of the level carrying a WatchedBy.
    auto* seen = guard->GetComponent<WatchedBy>();
    if (seen->watchedBy.size() == 1 && seen->watchedBy[0])
      return {platform::Ref<SceneObject>(&guard->object()), seen->watchedBy[0]};
  }
  return {};
}

TEST(GameplayScenesTest, AGuardKilledInSightOfItsWatcherRaisesTheAlarm) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    const int index = JungleLevelIndex(c.file, &LevelKinds::watch, &LevelKinds::chain);
    // Stops here because a negative index would turn into a huge one in the size_t cast below.
    ASSERT_GE(index, 0);
    // The level argument counts from one while levelManager counts from zero: index 4 loads level
    // 5 and reads levelManager[4].
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode, index + 1);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    loaded.Start();
    SceneObject& level = *loaded.gm->levelManager[static_cast<size_t>(index)].levelToOpen;
    EXPECT_EQ(loaded.gm->EnemiesLeft, static_cast<int>(Below<Enemy>(level).size()));
    const WatchedPair pair = PairOf(level);
    ASSERT_TRUE(pair.watched && pair.watcher);
    // The flag is read only after some frames, once the running scene has had time to notice who
    // stands in the volume.
    loaded.engine.RunFrames(10);
    EXPECT_TRUE(pair.watched->GetComponent<WatchedBy>()->allowWatchedBy)
        << "the watcher does not stand in the watched guard's volume";
    ASSERT_TRUE(ShootDown(loaded, pair.watched));
    EXPECT_TRUE(loaded.RunUntil([&] { return loaded.gm->isEnemyAttacking; }, 2));
    ASSERT_TRUE(
        loaded.RunUntil([&] { return loaded.ui->EnemyAlertedText->activeInHierarchy(); }, 5));
    auto* alert = loaded.ui->EnemyAlertedText->GetComponentInChildren<platform::Text>(true);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text, "Police has seen you killing !");
    EXPECT_TRUE(loaded.RunUntil([&] { return loaded.ui->LevelFailedP->activeInHierarchy(); }, 10));
  }
}

TEST(GameplayScenesTest, TheWatcherFirstThenTheWatchedWinsTheLevel) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    const int index = JungleLevelIndex(c.file, &LevelKinds::watch, &LevelKinds::chain);
    ASSERT_GE(index, 0);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode, index + 1);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    loaded.Start();
    SceneObject& level = *loaded.gm->levelManager[static_cast<size_t>(index)].levelToOpen;
    const WatchedPair pair = PairOf(level);
    ASSERT_TRUE(pair.watched && pair.watcher);
    // Later counts are relative to this one. With 3 guards, EnemiesLeft goes 3, 2, 1 while the HUD
    // reads "1 / 3" and then "2 / 3".
    const int guards = loaded.gm->EnemiesLeft;
    ASSERT_TRUE(ShootDown(loaded, pair.watcher));
    // It falls as a ragdoll: its limbs leave the animation to the physics.
    auto* ragdoll = pair.watcher->GetComponent<platform::Ragdoll>();
    EXPECT_TRUE(ragdoll->IsRagdoll());
    for (auto* limb : pair.watcher->GetComponentsInChildren<platform::Rigidbody>())
      EXPECT_FALSE(limb->isKinematic) << limb->object().Path();
    EXPECT_EQ(loaded.gm->EnemiesLeft, guards - 1);
    // The HUD counts it, and the radio calls no miss for a round that felled a guard.
    ASSERT_TRUE(loaded.gm->enemydefeat);
    EXPECT_EQ(loaded.gm->enemydefeat->text, "1 / " + std::to_string(guards));
    EXPECT_FALSE(loaded.ui->IsSequenceRunning("PlayMissedSound"));
    // Once the body is gone, nobody sees the other one die.
    ASSERT_TRUE(loaded.RunUntil([&] { return !pair.watcher; }, 15));
    ASSERT_TRUE(ShootDown(loaded, pair.watched));
    // The same kind of pair shot in the opposite order raises the alarm, so this flag is what the
    // order of the kills decides.
    EXPECT_FALSE(loaded.gm->isEnemyAttacking);
    EXPECT_EQ(loaded.gm->EnemiesLeft, guards - 2);
    EXPECT_EQ(loaded.gm->enemydefeat->text, "2 / " + std::to_string(guards));
    // Only in a level of two guards does the pair finish it; with more, others are still standing
    // and no completion panel is due.
    if (guards == 2) {
      EXPECT_TRUE(
          loaded.RunUntil([&] { return loaded.ui->LevelCompleteP->activeInHierarchy(); }, 15));
      EXPECT_FALSE(loaded.ui->LevelFailedP->activeInHierarchy());
    }
  }
}

TEST(GameplayScenesTest, APatrolAtItsPostSeesTheGuardItWatches) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    const int index = JungleLevelIndex(c.file, &LevelKinds::patrol, &LevelKinds::watch);
    ASSERT_GE(index, 0);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode, index + 1);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    loaded.Start();
    SceneObject& level = *loaded.gm->levelManager[static_cast<size_t>(index)].levelToOpen;
    Enemy* patrol = nullptr;
    // The loop does not stop at a match, so with several such guards the last one is used.
    for (Enemy* g : Below<Enemy>(level))
      if (g->isPatrolWatching) patrol = g;
    ASSERT_NE(patrol, nullptr);
    const platform::Ref<SceneObject> watched = patrol->watchingWho.at(0);
    loaded.engine.RunFrames(2);
    // It sets off toward its post, from where it sees the other guard.
    EXPECT_EQ(patrol->currentWaypoint, patrol->watchingWaypoint);
    const auto& seenBy = watched->GetComponent<WatchedBy>()->watchedByPatrol;
    // Checks the link from the other side: the watched guard must list this patrol, and no other.
    ASSERT_EQ(seenBy.size(), 1u);
    EXPECT_EQ(seenBy[0].get(), &patrol->object());
    const Vec3 from = patrol->transform().position();
    loaded.engine.RunFrames(120);
    EXPECT_GT(Vec3::Distance(patrol->transform().position(), from), 2.0f) << "it does not walk";
    ASSERT_TRUE(ShootDown(loaded, watched));
    EXPECT_TRUE(loaded.RunUntil([&] { return loaded.ui->LevelFailedP->activeInHierarchy(); }, 10));
  }
}

TEST(GameplayScenesTest, TheLastGuardOfTheSixteenthLevelSetsThePrisonerFree) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode,
                       static_cast<int>(kEndingLevelIndex) + 1);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    loaded.Start();
    GameManager* gm = loaded.gm;
    // map1Part holds the index counted from zero, one less than the level number passed to the
    // loader.
    EXPECT_EQ(gm->map1Part, static_cast<int>(kEndingLevelIndex));
    SceneObject& level = *gm->levelManager[kEndingLevelIndex].levelToOpen;
    // Collected as refs before the first shot, since bodies may disappear while later guards are
    // still being shot.
    std::vector<platform::Ref<SceneObject>> guards;
    for (SceneObject* g : TargetsUnder(level)) guards.emplace_back(g);
    EXPECT_EQ(gm->EnemiesLeft, static_cast<int>(guards.size()));
    const platform::Ref<SceneObject> prisoner = gm->prison;
    ASSERT_TRUE(prisoner);
    // Taken before the shooting, so the distance checked at the end is measured from where the
    // prisoner was held.
    const Vec3 held = prisoner->transform().position();
    for (const auto& g : guards) ASSERT_TRUE(ShootDown(loaded, g));
    EXPECT_EQ(gm->EnemiesLeft, 0);
    // The ending takes the stage: its view on, the hunter and the HUD gone, the prisoner off.
    ASSERT_TRUE(loaded.RunUntil([&] { return gm->endingshaska->activeInHierarchy(); }, 8));
    EXPECT_FALSE(gm->player->activeSelf());
    auto* view = gm->endingshaska->GetComponentInChildren<platform::Camera>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->enabled());
    EXPECT_TRUE(prisoner->GetComponent<guidance>()->enabled());
    EXPECT_TRUE(loaded.RunUntil(
        [&] { return Vec3::Distance(prisoner->transform().position(), held) > 4; }, 10))
        << "the prisoner stays where it was held";
    EXPECT_TRUE(
        loaded.RunUntil([&] { return loaded.ui->LevelCompleteP->activeInHierarchy(); }, 15));
  }
}

}  // namespace
