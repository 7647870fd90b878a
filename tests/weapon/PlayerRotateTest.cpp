// The player's starting heading in dinosaur levels: the charging dinosaur is looked for first,
// a walking one only when there is none; a follow marker rides on the one found; the player
// turns toward the aim point about the vertical only, on the level's timeline.

#include "weapon/PlayerRotate.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/kits/FirstPerson.h"
#include "platform/kits/Utilities.h"
#include "support/RunFor.h"
#include "targets/carmove.h"

namespace {

using platform::SceneObject;
using platform::Vec3;
using support::RunFor;

class PlayerRotateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = &engine.NewScene("Gameplay");
    rig = scene->CreateObject("Player");
    rig->transform().SetPosition({0, 12, 0});
    aim = scene->CreateObject("AimPoint");
    // Up a slope to the east: the player faces east but keeps its own height and level view.
    aim->transform().SetPosition({40, 30, 0});
    follower = scene->CreateObject("Tracker")->AddComponent<platform::FollowTarget>();
  }

  // Added last, so that the level's dinosaurs are all in place on its first frame.
  PlayerRotate* Start() {
    SceneObject* start = scene->CreateObject("PlayerStart");
    start->transform().SetEulerAngles({0, 180, 0});
    auto* rotate = start->AddComponent<PlayerRotate>();
    rotate->Player = rig;
    rotate->target = aim;
    rotate->fT = follower;
    engine.RunFrame();
    return rotate;
  }

  SceneObject* Charger(Vec3 at) {
    SceneObject* root = scene->CreateObject("Rex");
    root->transform().SetPosition(at);
    scene->CreateObject("Body", &root->transform())->SetTag("AttackDino");
    return root;
  }
  SceneObject* Walker(const std::string& name, Vec3 at, bool withPath) {
    SceneObject* root = scene->CreateObject(name);
    root->SetTag("LandbasedDino");
    root->transform().SetPosition(at);
    if (withPath) {
      SceneObject* runner = scene->CreateObject("Runner", &root->transform());
      runner->transform().SetLocalPosition({0, 0, 2});
      runner->AddComponent<carmove>()->SetEnabled(false);
      return runner;
    }
    return root;
  }

  bool Facing(Vec3 direction) const {
    return platform::Approximately(rig->transform().forward(), direction);
  }
  SceneObject* Marker() const { return scene->Find(PlayerRotate::kMarkerName); }

  platform::Engine engine;
  platform::Scene* scene = nullptr;
  SceneObject* rig = nullptr;
  SceneObject* aim = nullptr;
  platform::FollowTarget* follower = nullptr;
};

TEST_F(PlayerRotateTest, AChargingDinosaurIsTheOnlyOneMarked) {
  SceneObject* rex = Charger({-30, 0, 50});
  Walker("Stego", {30, 0, 50}, true);
  platform::LogCapture log;
  PlayerRotate* rotate = Start();
  // The player starts with the start point's heading.
  EXPECT_TRUE(Facing(-Vec3::Forward()));

  RunFor(engine, 0.15f);
  EXPECT_TRUE(Facing(-Vec3::Forward()));
  EXPECT_EQ(Marker(), nullptr);
  RunFor(engine, 0.05f);
  EXPECT_TRUE(Facing(Vec3::Right()));
  EXPECT_EQ(rotate->attackBasedDino.get(), rex);
  ASSERT_NE(Marker(), nullptr);
  EXPECT_EQ(Marker()->transform().parent(), &rex->transform());
  EXPECT_EQ(Marker()->transform().localPosition(), Vec3{});
  EXPECT_EQ(rotate->objToSpawn.get(), Marker());
  EXPECT_EQ(follower->target.get(), Marker());

  RunFor(engine, 1);
  EXPECT_TRUE(rotate->isAttackDinoPresent);
  EXPECT_FALSE(rotate->landBasedDino);
  EXPECT_EQ(log.Count("Attack dino found"), 1);
  EXPECT_EQ(log.Count("Land dino found"), 0);
  EXPECT_EQ(log.Count("Body"), 1);
  // The follow utility keeps to the dinosaur as it moves.
  rex->transform().SetPosition({-20, 0, 40});
  engine.RunFrame();
  EXPECT_TRUE(platform::Approximately(follower->transform().position(), Vec3{-20, 0, 40}));
}

TEST_F(PlayerRotateTest, AWalkerWithoutAPathMoverIsPassedOver) {
  Walker("Bronto", {-30, 0, 50}, false);
  SceneObject* runner = Walker("Stego", {30, 0, 50}, true);
  platform::LogCapture log;
  PlayerRotate* rotate = Start();
  RunFor(engine, 0.25f);
  EXPECT_TRUE(Facing(-Vec3::Forward()));
  RunFor(engine, 0.05f);
  EXPECT_TRUE(Facing(Vec3::Right()));
  EXPECT_FALSE(rotate->isAttackDinoPresent);
  EXPECT_EQ(rotate->landBasedDino.get(), runner);
  ASSERT_NE(Marker(), nullptr);
  EXPECT_EQ(Marker()->transform().parent(), &runner->transform());
  EXPECT_EQ(log.Count("Stego"), 1);
  EXPECT_EQ(log.Count("Bronto"), 0);
}

TEST_F(PlayerRotateTest, WithNoDinosaurThePlayerStillTurnsAndTheMarkerWaitsAtTheOrigin) {
  platform::LogCapture log;
  PlayerRotate* rotate = Start();
  RunFor(engine, 1);
  EXPECT_EQ(log.Count("Attack dino found"), 0);
  EXPECT_EQ(log.Count("Land dino found"), 1);
  EXPECT_FALSE(rotate->attackBasedDino);
  EXPECT_FALSE(rotate->landBasedDino);
  ASSERT_NE(Marker(), nullptr);
  EXPECT_EQ(Marker()->transform().parent(), nullptr);
  EXPECT_EQ(Marker()->transform().position(), Vec3{});
  EXPECT_EQ(follower->target.get(), Marker());
  EXPECT_TRUE(platform::Approximately(follower->transform().position(), Vec3{}));
  EXPECT_TRUE(Facing(Vec3::Right()));
}

TEST_F(PlayerRotateTest, OnlyTheHeadingChangesAndTheViewKeepsIt) {
  auto* view = rig->AddComponent<platform::FPSController>();
  Charger({0, 0, 50});
  Start();
  RunFor(engine, 0.5f);
  const platform::Transform& t = rig->transform();
  EXPECT_EQ(t.position(), (Vec3{0, 12, 0}));
  EXPECT_TRUE(platform::Approximately(t.up(), Vec3::Up()));
  EXPECT_TRUE(Facing(Vec3::Right()));
  // The first-person view takes the new heading as its own.
  RunFor(engine, 1);
  EXPECT_NEAR(std::remainder(view->yaw() - 90, 360.0f), 0, 1e-2f);
  EXPECT_TRUE(Facing(Vec3::Right()));
}

}  // namespace
