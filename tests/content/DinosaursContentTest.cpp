// The dinosaurs of the two gameplay scenes: the charge volumes on a charging dinosaur's run,
// the bite, the retreat and the next charge, the second shot that stops it, and the player
// turning toward a walking dinosaur.

#include <gtest/gtest.h>

#include "content/ScenesFixture.h"
#include "platform/kits/Utilities.h"
#include "targets/AnimationEventCaller.h"
#include "targets/EnemyDeath.h"
#include "weapon/Hit_Head.h"

namespace {

using namespace scenes;

// The head zone: of an animal, a dinosaur or a guard.
SceneObject* HeadZone(SceneObject& target) {
  SceneObject* head = nullptr;
  ForEachBelow(target, [&](SceneObject& o) {
    if (head) return;
    if ((o.CompareTag(kZoneTag) && (o.name() == "Head" || o.name() == "Headcollider")) ||
        o.GetComponent<Hit_Head>())
      head = &o;
  });
  return head;
}

// The entries of the jungle list whose level holds a component of type T.
template <class T>
std::vector<size_t> LevelsWith(const GameManager& gm) {
  std::vector<size_t> out;
  for (size_t i = 0; i < gm.levelManager.size(); ++i)
    if (gm.levelManager[i].levelToOpen && !Below<T>(*gm.levelManager[i].levelToOpen).empty())
      out.push_back(i);
  return out;
}

// The world box of a box trigger (the volumes are not turned).
struct Box {
  Vec3 min, max;
  bool Contains(const Vec3& p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z &&
           p.z <= max.z;
  }
};

Box BoxOf(const platform::BoxCollider& box) {
  const Vec3 c = box.transform().position() + box.center;
  const Vec3 h = box.size * 0.5f;
  return {c - h, c + h};
}

// A trigger box that hears colliders without bodies of their own, and that rays pass.
void ExpectVolume(const platform::Component& volume) {
  SCOPED_TRACE(volume.object().Path());
  auto* box = volume.GetComponent<platform::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isTrigger);
  auto* body = volume.GetComponent<platform::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->isKinematic);
  EXPECT_EQ(volume.object().layer(), kIgnoreRaycastLayer);
}

// Whether the path from `from` through `waypoints` runs through `box`.
bool PathCrosses(const Vec3& from, const std::vector<platform::Ref<SceneObject>>& waypoints,
                 const Box& box, float lift) {
  Vec3 a = from;
  for (const auto& w : waypoints) {
    if (!w) continue;
    const Vec3 b = w->transform().position();
    const int steps = static_cast<int>(Vec3::Distance(a, b) / 0.25f) + 1;
    for (int k = 0; k <= steps; ++k) {
      const Vec3 p = a + (b - a) * (static_cast<float>(k) / steps) + Vec3::Up() * lift;
      if (box.Contains(p)) return true;
    }
    a = b;
  }
  return false;
}

TEST(GameplayScenesTest, ChargeVolumesLieOnTheDinosaursRun) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    GameManager* gm = loaded.gm;
    ASSERT_NE(gm, nullptr);
    SceneObject* bite = nullptr;
    ForEachBelow(*gm->player, [&](SceneObject& o) {
      if (o.name().find("PlayerHitChecker") != std::string::npos) bite = &o;
    });
    ASSERT_NE(bite, nullptr);
    auto* reach = bite->GetComponent<platform::CapsuleCollider>();
    ASSERT_NE(reach, nullptr);
    const std::vector<size_t> levels = LevelsWith<AttackerMove>(*gm);
    ASSERT_GE(levels.size(), 2u);
    for (size_t i : levels) {
      SCOPED_TRACE("Level " + std::to_string(i + 1));
      const GameManager::LevelManager& e = gm->levelManager[i];
      SceneObject& level = *e.levelToOpen;
      const std::vector<AttackerMove*> movers = Below<AttackerMove>(level);
      ASSERT_EQ(movers.size(), 1u);
      AttackerMove& mover = *movers[0];
      SceneObject& dino = mover.object();
      const std::vector<DinoInPlayerAreaChecker*> areas = Below<DinoInPlayerAreaChecker>(level);
      const std::vector<GetPosition*> markers = Below<GetPosition>(level);
      const std::vector<WaypointTriggerChecker*> turns = Below<WaypointTriggerChecker>(level);
      ASSERT_EQ(areas.size(), 1u);
      ASSERT_EQ(markers.size(), 1u);
      ASSERT_GE(turns.size(), 1u);
      ExpectVolume(*areas[0]);
      ExpectVolume(*markers[0]);
      ExpectVolume(*turns[0]);
      EXPECT_EQ(areas[0]->dinoPos.get(), markers[0]);
      EXPECT_EQ(markers[0]->dino.get(), &dino);
      ASSERT_TRUE(areas[0]->eD);
      EXPECT_TRUE(IsBelow(areas[0]->eD->object(), dino));
      EXPECT_NE(areas[0]->eD->object().name().find("Headcollider"), std::string::npos);
      EXPECT_GT(areas[0]->sharedSpeedWayPointAndAnimaton, 0.0f);

      const Vec3 feet = e.playerPosition;
      const Vec3 start = dino.transform().position();
      // The charge runs north: the start the dinosaur backs off to is kept by its z.
      EXPECT_LT(start.z, feet.z - 40) << "the dinosaur does not wait south of the player";
      EXPECT_GE(Vec3::Distance(start, feet), 60.0f);
      const Box area = BoxOf(*areas[0]->GetComponent<platform::BoxCollider>());
      const Box marker = BoxOf(*markers[0]->GetComponent<platform::BoxCollider>());
      const Box turn = BoxOf(*turns[0]->GetComponent<platform::BoxCollider>());
      EXPECT_TRUE(area.Contains(feet + Vec3::Up())) << "the player area is not round the player";
      EXPECT_FALSE(area.Contains(start + Vec3::Up())) << "it would leap before it is hit";
      ASSERT_GE(mover.Waypoints.size(), 2u);
      for (const auto& w : mover.Waypoints) ASSERT_TRUE(w && IsBelow(*w, level));
      EXPECT_GT(mover.Waypoints.back()->transform().position().z, feet.z)
          << "the run ends before the player";
      for (const Box* b : {&area, &marker, &turn})
        EXPECT_TRUE(PathCrosses(start, mover.Waypoints, *b, 1.0f)) << "a volume off the run";
      // The marker lies between the start and the player area's far edge, so the dinosaur
      // backs off into the area, where the next leap begins.
      EXPECT_GT(marker.min.z, start.z);
      EXPECT_LT(marker.max.z, area.max.z);
      EXPECT_LT(area.min.z, marker.min.z - 2);
      // The head reaches the bite volume before the body runs into the volume that turns it.
      SceneObject* head = HeadZone(dino);
      ASSERT_NE(head, nullptr);
      const float headUp = head->transform().position().y - start.y;
      const float biteLow = bite->transform().position().y - gm->player->transform().position().y +
                            reach->center.y - reach->height / 2;
      EXPECT_GT(headUp, biteLow);
      EXPECT_LT(headUp, biteLow + reach->height);
      EXPECT_LT(feet.z - turn.min.z, reach->radius) << "it would turn back before it bites";
      EXPECT_GT(turn.max.z, feet.z);
      // The player turns toward it.
      const std::vector<PlayerRotate*> turners = Below<PlayerRotate>(level);
      ASSERT_EQ(turners.size(), 1u);
      EXPECT_EQ(turners[0]->Player.get(), gm->player.get());
      ASSERT_TRUE(turners[0]->target);
      ASSERT_TRUE(turners[0]->fT);
      EXPECT_EQ(&turners[0]->fT->object(), turners[0]->target.get());
      EXPECT_LT(FlatDistance(turners[0]->target->transform().position(), start), 1.0f);
    }
  }
}

// A charging dinosaur: still until hit, then it runs at the player, bites once, backs off to
// where its charge began, waits there and comes again; the second bite kills the player.
TEST(GameplayScenesTest, ChargingDinosaurBitesBacksOffAndComesAgain) {
  for (const SceneCase& c : kScenes) {
    std::vector<size_t> levels;
    {
      LoadedScene probe(c.file, GameManager::LevelType::JungleMode);
      ASSERT_TRUE(probe.loaded) << probe.error;
      levels = LevelsWith<AttackerMove>(*probe.gm);
    }
    ASSERT_GE(levels.size(), 2u);
    for (size_t i : levels) {
      SCOPED_TRACE(std::string(c.file) + " level " + std::to_string(i + 1));
      LoadedScene loaded(c.file, GameManager::LevelType::JungleMode, static_cast<int>(i) + 1);
      ASSERT_TRUE(loaded.loaded) << loaded.error;
      loaded.Start();
      SceneObject& level = *loaded.gm->levelManager[i].levelToOpen;
      ASSERT_TRUE(level.activeInHierarchy());
      AttackerMove& mover = *Below<AttackerMove>(level).at(0);
      const platform::Ref<SceneObject> dino(&mover.object());
      auto* caller = dino->GetComponent<AnimationEventCaller>();
      GetPosition& marker = *Below<GetPosition>(level).at(0);
      const Vec3 start = dino->transform().position();
      const Vec3 feet = loaded.gm->player->transform().position();

      loaded.engine.RunFrames(60);
      EXPECT_EQ(dino->transform().position(), start) << "it moved before it was hit";
      EXPECT_EQ(loaded.gm->animEventCaller.get(), caller);
      ASSERT_TRUE(ShootAt(loaded, *BodyZone(*dino)));
      ASSERT_TRUE(loaded.RunUntil([&] { return mover.enabled(); }, 2)) << "no charge";
      Gun* gun = loaded.scene().FindObjectOfType<Gun>();
      ASSERT_TRUE(gun && gun->cam);
      EXPECT_FALSE(gun->cam->activeSelf()) << "the bullet camera followed a shot at a charger";
      EXPECT_EQ(loaded.gm->EnemiesKilled, 0);

      ASSERT_TRUE(loaded.RunUntil([&] { return caller->hitCount >= 1; }, 30)) << "no bite";
      EXPECT_LT(FlatDistance(dino->transform().position(), feet), 6.0f);
      EXPECT_EQ(marker.count, 1) << "it never crossed the charge-start marker";
      // One lunge, one bite.
      loaded.engine.RunFrames(30);
      EXPECT_EQ(caller->hitCount, 1);
      EXPECT_FALSE(mover.test) << "it does not back off";

      // Back at its charge start, it waits.
      ASSERT_TRUE(loaded.RunUntil([&] { return mover.Speed == 0; }, 15)) << "it never stops";
      const Vec3 waiting = dino->transform().position();
      EXPECT_LE(waiting.z, marker.startPos + 0.5f);
      EXPECT_GT(FlatDistance(waiting, feet), 10.0f);
      EXPECT_LT(FlatDistance(waiting, feet), 40.0f);
      const double pauseFrom = loaded.engine.time().ScaledTime();
      ASSERT_TRUE(loaded.RunUntil([&] { return mover.Speed > 0; }, 6)) << "it never comes again";
      EXPECT_NEAR(loaded.engine.time().ScaledTime() - pauseFrom, 3.0, 0.3);
      EXPECT_TRUE(mover.test);

      ASSERT_TRUE(loaded.RunUntil([&] { return caller->hitCount >= 2; }, 20)) << "no second bite";
      EXPECT_TRUE(loaded.RunUntil([&] { return loaded.ui->LevelFailedP->activeInHierarchy(); }, 5));
      EXPECT_FALSE(loaded.ui->LevelCompleteP->activeInHierarchy());
    }
  }
}

// Two hits put the charging dinosaur down before it reaches the player.
TEST(GameplayScenesTest, ASecondShotStopsTheCharge) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    size_t first = 0;
    {
      LoadedScene probe(c.file, GameManager::LevelType::JungleMode);
      ASSERT_TRUE(probe.loaded) << probe.error;
      first = LevelsWith<AttackerMove>(*probe.gm).at(0);
    }
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode, static_cast<int>(first) + 1);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    loaded.Start();
    SceneObject& level = *loaded.gm->levelManager[first].levelToOpen;
    const platform::Ref<AttackerMove> mover(Below<AttackerMove>(level).at(0));
    const platform::Ref<SceneObject> dino(&mover->object());
    const platform::Ref<AnimationEventCaller> caller(dino->GetComponent<AnimationEventCaller>());
    // Once the player has turned toward it.
    loaded.engine.RunFrames(60);
    ASSERT_TRUE(ShootAt(loaded, *BodyZone(*dino)));
    ASSERT_TRUE(loaded.RunUntil([&] { return mover && mover->enabled(); }, 2));
    ASSERT_EQ(loaded.gm->EnemiesKilled, 0) << "it died at the first hit";
    ASSERT_TRUE(ShootAt(loaded, *BodyZone(*dino)));
    EXPECT_TRUE(loaded.RunUntil([&] { return loaded.gm->EnemiesKilled == 1; }, 2));
    EXPECT_EQ(loaded.gm->EnemiesLeft, 1);
    ASSERT_TRUE(caller);
    EXPECT_EQ(caller->hitCount, 0) << "it bit first";
    EXPECT_TRUE(
        loaded.RunUntil([&] { return loaded.ui->LevelCompleteP->activeInHierarchy(); }, 15));
  }
}

TEST(GameplayScenesTest, ThePlayerTurnsTowardTheWalkingDinosaur) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    const int index = JungleLevelIndex(c.file, &LevelKinds::walker);
    ASSERT_GE(index, 0);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode, index + 1);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    loaded.Start();
    SceneObject& level = *loaded.gm->levelManager[static_cast<size_t>(index)].levelToOpen;
    SceneObject* dino = nullptr;
    for (SceneObject* t : TargetsUnder(level))
      if (t->CompareTag(kWalkerTag)) dino = t;
    ASSERT_NE(dino, nullptr);
    loaded.engine.RunFrames(60);
    const Vec3 eye = loaded.gm->player->transform().position();
    const Vec3 facing = loaded.gm->player->transform().forward();
    EXPECT_LT(HeadingGap(Heading(facing), Heading(dino->transform().position() - eye)), 8.0f);
  }
}

}  // namespace
