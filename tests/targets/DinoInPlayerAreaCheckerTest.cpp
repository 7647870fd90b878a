// The attack cycle of a charging dinosaur, in a small level with real trigger volumes: it waits
// for the first rifle hit, charges, leaps in the player's area, bites, backs off through a
// waypoint volume, waits three seconds where its charge began and attacks again; the second
// bite kills the player.

#include "targets/DinoInPlayerAreaChecker.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "frontend/MainMenuController.h"
#include "level/GameManager.h"
#include "level/UIController.h"
#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "support/RunFor.h"
#include "targets/AnimationEventCaller.h"
#include "targets/AttackerMove.h"
#include "targets/EnemyDeath.h"
#include "targets/GetPosition.h"
#include "targets/WaypointTriggerChecker.h"

namespace {

using platform::SceneObject;
using platform::Vec3;
using support::RunFor;

constexpr float kRunSpeed = 3;
constexpr float kLeapSpeed = 6;
constexpr float kFrame = 1.0f / 60;

// Along +z: the dinosaur's lair at 0, the charge-start marker at 10, the player's area from 8
// to 40, the player at 30 and, just in front of the player at the height of the dinosaur's
// body (its head passes above), the waypoint volume that sends it back.
class ChargeCycle : public ::testing::Test {
 protected:
  void SetUp() override {
    MainMenuController::modeType = static_cast<int>(GameManager::LevelType::JungleMode);
    scene = &engine.NewScene("Gameplay", 1);
    scene->BeginLoading();
    SceneObject* hud = Make("HUD");
    ui = hud->AddComponent<UIController>();
    ui->Canvas = hud;
    ui->LevelFailedP = Make("LevelFailedP", hud, false);
    gm = Make("GameManager")->AddComponent<GameManager>();

    dino = Make("Raptor");
    dino->SetTag("Animals");
    auto* rigid = dino->AddComponent<platform::Rigidbody>();
    rigid->isKinematic = true;
    rigid->useGravity = false;
    animator = dino->AddComponent<platform::Animator>();
    for (const char* state : {"IdleAtk1", "Run", "RunJumpStart", "R_AttackMidAir"}) {
      platform::AnimatorState s;
      s.name = state;
      s.clip = std::make_shared<platform::AnimationClip>(state, 1.0f, platform::WrapMode::kLoop);
      animator->states.push_back(s);
    }
    animator->defaultState = "IdleAtk1";
    mover = dino->AddComponent<AttackerMove>();
    mover->Speed = kRunSpeed;
    mover->animation_name_walking = "Run";
    SceneObject* lair = Make("Lair");
    lair->transform().SetPosition({0, 0, 60});
    mover->Waypoints = {lair};
    biter = dino->AddComponent<AnimationEventCaller>();
    SceneObject* torso = Make("Body", dino);
    torso->SetTag("AttackDino");
    bodyZone = Zone<platform::BoxCollider>("Deathcollider", torso, {0, 1, 0});
    headZone = Zone<platform::SphereCollider>("Headcollider", torso, {0, 2.5f, 1.5f});
    headZone->GetComponent<platform::SphereCollider>()->radius = 0.3f;

    marker = Volume("ChargeStart", {0, 1.5f, 10}, {4, 4, 2})->AddComponent<GetPosition>();
    marker->dino = dino;
    areaObject = Volume("PlayerArea", {0, 1.5f, 24}, {6, 4, 32});
    area = areaObject->AddComponent<DinoInPlayerAreaChecker>();
    area->sharedSpeedWayPointAndAnimaton = kLeapSpeed;
    area->dinoPos = marker;
    area->eD = bodyZone;
    Volume("TurnBack", {0, 0.8f, 29.5f}, {4, 1.6f, 1})->AddComponent<WaypointTriggerChecker>();

    player = Make("Player");
    player->transform().SetPosition({0, 0, 30});
    SceneObject* checker = Make("PlayerHitChecker", player);
    checker->SetTag("Player");
    checker->transform().SetLocalPosition({0, 2.5f, 0});
    auto* sphere = checker->AddComponent<platform::SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 0.5f;
    auto* body = checker->AddComponent<platform::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;

    scene->FinishLoading();
    engine.RunFrames(2);
  }
  void TearDown() override { MainMenuController::modeType = 0; }

  SceneObject* Make(const std::string& name, SceneObject* parent = nullptr, bool active = true) {
    SceneObject* o = scene->CreateObject(name, parent ? &parent->transform() : nullptr);
    o->SetActive(active);
    return o;
  }
  template <class Shape>
  EnemyDeath* Zone(const std::string& name, SceneObject* parent, Vec3 at) {
    SceneObject* zone = Make(name, parent);
    zone->SetTag("Animal");
    zone->transform().SetLocalPosition(at);
    zone->AddComponent<Shape>()->isTrigger = true;
    auto* death = zone->AddComponent<EnemyDeath>();
    death->parentobject = dino;
    return death;
  }
  SceneObject* Volume(const std::string& name, Vec3 at, Vec3 size) {
    SceneObject* o = Make(name);
    o->transform().SetPosition(at);
    auto* box = o->AddComponent<platform::BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    return o;
  }

  // Runs frames until `done` holds; the seconds it took, or -1 when it never did.
  float RunUntil(const std::function<bool()>& done, float maxSeconds) {
    for (int frame = 0; frame <= static_cast<int>(maxSeconds / kFrame); ++frame) {
      if (done()) return static_cast<float>(frame) * kFrame;
      engine.RunFrame();
    }
    return -1;
  }
  float DinoZ() const { return dino->transform().position().z; }
  bool AreaOn() const { return areaObject->GetComponent<platform::BoxCollider>()->enabled(); }
  bool Leaping() const { return mover->Speed == kLeapSpeed; }

  // The first rifle hit, and the charge that follows.
  void ProvokeAndLeap() {
    bodyZone->death_enemy();
    ASSERT_GT(RunUntil([&] { return area->triggerCalledOnce; }, 10), 0) << "no leap";
  }

  platform::Engine engine;
  platform::PhysicsSystem physics{engine};
  platform::Scene* scene = nullptr;
  GameManager* gm = nullptr;
  UIController* ui = nullptr;
  SceneObject* dino = nullptr;
  platform::Animator* animator = nullptr;
  AttackerMove* mover = nullptr;
  AnimationEventCaller* biter = nullptr;
  EnemyDeath* bodyZone = nullptr;
  EnemyDeath* headZone = nullptr;
  GetPosition* marker = nullptr;
  SceneObject* areaObject = nullptr;
  DinoInPlayerAreaChecker* area = nullptr;
  SceneObject* player = nullptr;
};

TEST_F(ChargeCycle, WaitsForTheFirstHitThenChargesAThirdOfASecondLater) {
  RunFor(engine, 2);
  EXPECT_EQ(DinoZ(), 0);
  EXPECT_FALSE(mover->enabled());
  EXPECT_EQ(gm->animEventCaller.get(), biter);

  bodyZone->death_enemy();
  RunFor(engine, 0.25f);
  EXPECT_FALSE(mover->enabled());
  EXPECT_EQ(DinoZ(), 0);
  RunFor(engine, 0.1f);
  EXPECT_TRUE(mover->enabled());
  RunFor(engine, 0.5f);
  EXPECT_NEAR(DinoZ(), kRunSpeed * (0.35f + 0.5f - 0.3f), kRunSpeed * kFrame * 1.5f);
  EXPECT_FALSE(area->triggerCalledOnce);
}

TEST_F(ChargeCycle, TwoBitesKillThePlayer) {
  ProvokeAndLeap();
  // The head is first into the player's area: one editor value drives the run and the clip.
  EXPECT_EQ(mover->Speed, kLeapSpeed);
  EXPECT_FLOAT_EQ(animator->speed, kLeapSpeed * 0.4289f);
  EXPECT_EQ(animator->currentState(), "RunJumpStart");
  EXPECT_TRUE(mover->test);
  EXPECT_EQ(marker->count, 0);

  // The body follows it in: the volume switches off and re-arms a fifth of a second later,
  // without a second leap.
  area->sharedSpeedWayPointAndAnimaton = kLeapSpeed + 1;
  ASSERT_GT(RunUntil([&] { return !AreaOn(); }, 1), 0);
  EXPECT_TRUE(area->triggerCalledOnce);
  RunFor(engine, 0.15f);
  EXPECT_TRUE(area->triggerCalledOnce);
  EXPECT_EQ(area->firstRun, 0);
  RunFor(engine, 0.1f);
  EXPECT_FALSE(area->triggerCalledOnce);
  EXPECT_EQ(area->firstRun, 1);
  EXPECT_FALSE(AreaOn());
  EXPECT_EQ(mover->Speed, kLeapSpeed);
  area->sharedSpeedWayPointAndAnimaton = kLeapSpeed;

  // Running on, it marked where its charge began.
  EXPECT_EQ(marker->count, 1);
  EXPECT_NEAR(marker->startPos, 7.2f + 3, 0.3f);
  const float chargeStart = marker->startPos;

  // The bite: the player is hurt and the dinosaur recoils.
  ASSERT_GT(RunUntil([&] { return biter->hitCount == 1; }, 5), 0) << "no bite";
  EXPECT_FALSE(gm->IsSequenceRunning("LevelFailed"));
  RunFor(engine, 0.05f);
  EXPECT_TRUE(gm->reverseAnimIsRunning);
  EXPECT_EQ(animator->currentState(), "R_AttackMidAir");
  EXPECT_FLOAT_EQ(animator->speed, 0.3f);

  // Its body reaches the waypoint volume and it backs off, still facing the player.
  ASSERT_GT(RunUntil([&] { return !mover->test; }, 1), 0) << "never turned back";
  const float turnedAt = DinoZ();
  RunFor(engine, 1);
  EXPECT_NEAR(DinoZ(), turnedAt - kLeapSpeed, 0.2f);
  EXPECT_NEAR(dino->transform().forward().z, 1, 1e-4f);

  // Back where the charge began it waits three seconds, then the volume finds it again.
  ASSERT_GT(RunUntil([&] { return mover->Speed == 0; }, 5), 0) << "never paused";
  EXPECT_LE(DinoZ(), chargeStart);
  EXPECT_GT(DinoZ(), chargeStart - 0.2f);
  EXPECT_EQ(animator->speed, 0);
  EXPECT_FALSE(gm->reverseAnimIsRunning);
  const float pausedAt = DinoZ();
  RunFor(engine, 2.9f);
  EXPECT_EQ(DinoZ(), pausedAt);
  EXPECT_FALSE(AreaOn());
  ASSERT_GT(RunUntil([&] { return Leaping(); }, 0.3f), 0) << "no second leap";
  EXPECT_TRUE(mover->test);
  EXPECT_FLOAT_EQ(animator->speed, kLeapSpeed * 0.4289f);
  EXPECT_EQ(biter->hitCount, 1);

  // The second bite ends the level play.
  ASSERT_GT(RunUntil([&] { return biter->hitCount == 2; }, 5), 0) << "no second bite";
  EXPECT_TRUE(gm->IsSequenceRunning("LevelFailed"));
  EXPECT_FALSE(ui->LevelFailedP->activeSelf());
  RunFor(engine, 1.1f);
  EXPECT_TRUE(ui->LevelFailedP->activeSelf());
}

TEST_F(ChargeCycle, BackingOffWithoutABiteIsNotHeld) {
  player->SetActive(false);
  ProvokeAndLeap();
  ASSERT_GT(RunUntil([&] { return !mover->test; }, 5), 0) << "never turned back";
  const float chargeStart = marker->startPos;
  ASSERT_GT(RunUntil([&] { return DinoZ() < chargeStart - 2; }, 6), 0);
  EXPECT_EQ(mover->Speed, kLeapSpeed);
  EXPECT_FALSE(AreaOn());
  EXPECT_EQ(biter->hitCount, 0);
}

TEST_F(ChargeCycle, OnlyHeadAndBodyZonesOfAnimalsCount) {
  struct Case {
    const char* name;
    const char* tag;
    bool counts;
  };
  for (const Case& c :
       {Case{"Headcollider", "Animal", true}, Case{"Deathcollider", "Animals", true},
        Case{"Deathcollider (1)", "Animal", true}, Case{"Neck", "Animal", false},
        Case{"Headcollider", "Untagged", false}, Case{"Deathcollider", "Player", false}}) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.tag);
    SceneObject* o = Make(c.name);
    o->SetTag(c.tag);
    EXPECT_EQ(DinoInPlayerAreaChecker::Counts(*o->AddComponent<platform::SphereCollider>()),
              c.counts);
  }
}

}  // namespace
