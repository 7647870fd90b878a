// The animals on the move in the two gameplay scenes: a kill sends a skittish herd running,
// walkers walk their rounds and a herd takes fright.

#include <gtest/gtest.h>

#include "content/ScenesFixture.h"
#include "platform/anim/Animation.h"

namespace {

using namespace scenes;

// Loads jungle levels with animals, notes where each target stands, and then compares positions
// and components after frames have run and after one animal is shot. In both tests herd[0] is the
// victim and the animals from index 1 on are the ones expected to react. The undisturbed phase has
// to come before the shot, because it shows that the later reaction is caused by the kill.
TEST(GameplayScenesTest, AKillSendsASkittishHerdRunning) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    const int index = JungleLevelIndex(c.file, &LevelKinds::bolting);
    ASSERT_GE(index, 0);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode, index + 1);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    loaded.Start();
    SceneObject& level = *loaded.gm->levelManager[static_cast<size_t>(index)].levelToOpen;
    std::vector<platform::Ref<SceneObject>> herd;
    std::vector<Vec3> grazing;
    for (SceneObject* t : TargetsUnder(level)) {
      herd.emplace_back(t);
      grazing.push_back(t->transform().position());
      EXPECT_FALSE(t->GetComponent<carmove>()->enabled());
    }
    // One animal is shot and at least one must be left to run.
    ASSERT_GE(herd.size(), 2u);
    loaded.engine.RunFrames(30);
    // Compared exactly, without a tolerance: a disabled carmove must not shift the animal at all.
    for (size_t k = 0; k < herd.size(); ++k)
      EXPECT_EQ(herd[k]->transform().position(), grazing[k]) << "it wanders off unprovoked";
    // The kill the HUD tells of sends the others off.
    ASSERT_TRUE(ShootAt(loaded, *BodyZone(*herd[0])));
    EXPECT_TRUE(loaded.RunUntil([&] { return loaded.gm->EnemiesKilled == 1; }, 8));
    EXPECT_TRUE(
        loaded.RunUntil([&] { return herd[1] && herd[1]->GetComponent<carmove>()->enabled(); }, 3))
        << "the herd does not take fright";
    // The condition never holds, so this just runs the scene for three seconds to let the herd
    // cover more than 3 units.
    loaded.RunUntil([] { return false; }, 3);
    for (size_t k = 1; k < herd.size(); ++k) {
      ASSERT_TRUE(herd[k]);
      EXPECT_GT(Vec3::Distance(herd[k]->transform().position(), grazing[k]), 3.0f)
          << herd[k]->Path() << " stays put";
    }
  }
}

TEST(GameplayScenesTest, WalkersWalkTheirRoundsAndAHerdTakesFright) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    const int index = JungleLevelIndex(c.file, &LevelKinds::herd);
    ASSERT_GE(index, 0);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode, index + 1);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    loaded.Start();
    SceneObject& level = *loaded.gm->levelManager[static_cast<size_t>(index)].levelToOpen;
    std::vector<platform::Ref<SceneObject>> herd;
    std::vector<Vec3> from;
    for (SceneObject* t : TargetsUnder(level)) {
      herd.emplace_back(t);
      from.push_back(t->transform().position());
    }
    loaded.engine.RunFrames(240);
    for (size_t k = 0; k < herd.size(); ++k) {
      const float moved = Vec3::Distance(herd[k]->transform().position(), from[k]);
      // The two limits bracket a round: an animal 0.5 units from its start counts as standing, one
      // 15 units away as having left.
      EXPECT_GT(moved, 1.5f) << herd[k]->Path() << " stands still";
      EXPECT_LT(moved, 12.0f) << herd[k]->Path() << " leaves its round";
    }
    // One dies: the others play their alarm.
    ASSERT_TRUE(ShootAt(loaded, *BodyZone(*herd[0])));
    ASSERT_TRUE(loaded.RunUntil([&] { return loaded.gm->EnemiesKilled == 1; }, 8));
    for (size_t k = 1; k < herd.size(); ++k) {
      auto* clips = herd[k]->GetComponent<platform::Animation>();
      // The victim's alertPartners name the clip each partner plays, so its object must still
      // exist after the kill. The entry is matched by the object its Panimation sits on.
      const auto* ambient = herd[0]->GetComponent<PlayAnimationScript>();
      std::string alarm;
      for (const AlertPartner& p : ambient->alertPartners)
        if (p.Panimation && &p.Panimation->object() == herd[k].get()) alarm = p.animName;
      EXPECT_TRUE(clips->IsPlaying(alarm)) << herd[k]->Path() << " does not take fright";
    }
  }
}

}  // namespace
