// The killing shot's impact: every limb gets its points counter, the re-cast finds the struck
// limb and throws it for a quarter of a second (at full speed and in slow motion alike), a cast
// that finds no limb leaves the body animated, and the space key's development aid.

#include "targets/StairDismount.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/kits/Ragdoll.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "support/RunFor.h"
#include "targets/Enemy.h"
#include "targets/RagdollPartScript.h"

namespace {

using platform::SceneObject;
using platform::Vec3;
using support::RunFor;

class StairDismountTest : public ::testing::Test {
 protected:
  SceneObject* Make(const std::string& name, SceneObject* parent = nullptr, Vec3 at = {}) {
    SceneObject* o = scene->CreateObject(name, parent ? &parent->transform() : nullptr);
    o->transform().SetPosition(at);
    return o;
  }

  // A guard at z = 20 whose chest floats without gravity, so only the impact moves it.
  void Guard() {
    root = Make("Guard", nullptr, {0, 0, 20});
    SceneObject* chest = Make("Chest", root, {0, 1, 20});
    chest->AddComponent<platform::BoxCollider>()->size = {0.5f, 0.8f, 0.3f};
    chestBody = chest->AddComponent<platform::Rigidbody>();
    chestBody->useGravity = false;
    controller = root->AddComponent<platform::CharacterController>();
    controller->center = {0, 1, 0};
    walker = root->AddComponent<Enemy>();
    ragdoll = root->AddComponent<platform::Ragdoll>();
    dismount = root->AddComponent<StairDismount>();
    engine.RunFrame();
  }

  // The shot's cast: from 10 units in front of the chest, along `dir`.
  void Hit(Vec3 dir = {0, 0, 1}) { dismount->RagdollHit({0, 1, 10}, dir); }

  platform::Engine engine;
  platform::PhysicsSystem physics{engine};
  platform::InputSystem input{engine};
  platform::Scene* scene = &engine.NewScene("Gameplay", 1);
  SceneObject* root = nullptr;
  platform::CharacterController* controller = nullptr;
  Enemy* walker = nullptr;
  platform::Ragdoll* ragdoll = nullptr;
  StairDismount* dismount = nullptr;
  platform::Rigidbody* chestBody = nullptr;
};

TEST_F(StairDismountTest, EveryLimbBelowGetsOnePointsCounterOnTheFirstFrame) {
  root = Make("Guard");
  dismount = root->AddComponent<StairDismount>();
  SceneObject* chest = Make("Chest", root);
  chest->AddComponent<platform::Rigidbody>();
  SceneObject* head = Make("Head", chest);
  head->AddComponent<platform::Rigidbody>();
  SceneObject* hand = Make("Hand", chest);
  hand->AddComponent<platform::Rigidbody>();
  hand->SetActive(false);
  SceneObject* belt = Make("Belt", root);
  engine.RunFrames(3);
  for (SceneObject* limb : {chest, head, hand}) {
    SCOPED_TRACE(limb->name());
    ASSERT_EQ(limb->GetComponents<RagdollPartScript>().size(), 1u);
    EXPECT_EQ(limb->GetComponent<RagdollPartScript>()->mainScript.get(), dismount);
  }
  EXPECT_EQ(belt->GetComponent<RagdollPartScript>(), nullptr);
}

TEST_F(StairDismountTest, TheStruckLimbIsThrownAlongTheShotForAQuarterSecond) {
  for (float scale : {1.0f, 0.04f}) {
    SCOPED_TRACE(scale);
    scene = &engine.NewScene("Gameplay", 1);
    Guard();
    // The bullet camera's slow motion: fewer game seconds a frame, finer physics steps.
    engine.time().SetTimeScale(scale);
    engine.time().SetFixedStep(platform::Time::kDefaultFixedStep * scale);
    engine.RunFrame();
    const float now = static_cast<float>(engine.time().ScaledTime());
    Hit();
    EXPECT_FALSE(controller->enabled());
    EXPECT_EQ(walker->Speed, 0);
    EXPECT_TRUE(ragdoll->IsRagdoll());
    EXPECT_EQ(dismount->impactTarget.get(), chestBody);
    EXPECT_TRUE(platform::Approximately(dismount->impact, Vec3{0, 0, 2}));
    EXPECT_FLOAT_EQ(dismount->impactEndTime, now + 0.25f);

    RunFor(engine, 0.3f / scale);
    const float thrown = chestBody->velocity().z;
    // Two units a second for every 0.02 s of a quarter second, give or take a step.
    EXPECT_GE(thrown, 24 - 1e-3f);
    EXPECT_LE(thrown, 26 + 1e-3f);
    RunFor(engine, 0.2f / scale);
    EXPECT_FLOAT_EQ(chestBody->velocity().z, thrown);
    engine.time().SetTimeScale(1);
    engine.time().SetFixedStep(platform::Time::kDefaultFixedStep);
  }
}

TEST_F(StairDismountTest, ACastThatFindsNoLimbStopsTheGuardButLeavesItAnimated) {
  struct Case {
    const char* label;
    bool wall;
    Vec3 dir;
  };
  for (const Case& c : {Case{"AWallInFront", true, {0, 0, 1}}, Case{"Nothing", false, {0, 1, 0}}}) {
    SCOPED_TRACE(c.label);
    scene = &engine.NewScene("Gameplay", 1);
    if (c.wall) Make("Wall", nullptr, {0, 1, 15})->AddComponent<platform::BoxCollider>();
    Guard();
    Hit(c.dir);
    EXPECT_FALSE(controller->enabled());
    EXPECT_EQ(walker->Speed, 0);
    EXPECT_FALSE(ragdoll->IsRagdoll());
    EXPECT_FALSE(dismount->impactTarget);
    RunFor(engine, 0.5f);
    EXPECT_TRUE(platform::Approximately(chestBody->transform().position(), Vec3{0, 1, 20}));
  }
}

TEST_F(StairDismountTest, TheSpaceKeyRestoresTheAnimationOnlyWhenTheAidIsOn) {
  for (bool aid : {false, true}) {
    SCOPED_TRACE(aid);
    scene = &engine.NewScene("Gameplay", 1);
    Guard();
    dismount->spaceKeyRestores = aid;
    Hit();
    // Space is the rifle's fire key in play.
    input.input().PressKey(platform::Key::kSpace);
    engine.RunFrame();
    input.input().ReleaseKey(platform::Key::kSpace);
    engine.RunFrame();
    EXPECT_EQ(ragdoll->IsRagdoll(), !aid);
    EXPECT_EQ(chestBody->isKinematic, aid);
  }
}

}  // namespace
