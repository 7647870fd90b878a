// The route trigger that swaps a guard for a runner, and lets the arriving runner switch the
// next object on.

#include "targets/enemyrun.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "targets/carmove.h"

namespace {

using platform::SceneObject;
using platform::Vec3;

// The gate holds both the trigger under test and the disabled carmove it may switch on; the next
// stage starts hidden, so a change to either can only come from the trigger.
class EnemyrunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = &engine.NewScene("Mission");
    gate = scene->CreateObject("Gate");
    box = gate->AddComponent<platform::BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 2, 2};
    trigger = gate->AddComponent<enemyrun>();
    runner = gate->AddComponent<carmove>();
    runner->SetEnabled(false);
    next = scene->CreateObject("NextStage");
    next->SetActive(false);
    trigger->active = next;
  }

  // Makes a kinematic body without gravity, which stays where it is put: 20 units out, while the
  // box reaches only 1 unit from its centre.
  SceneObject* Body(const std::string& name, const std::string& tag) {
    SceneObject* o = scene->CreateObject(name);
    o->SetTag(tag);
    o->transform().SetPosition({0, 0, 20});
    o->AddComponent<platform::SphereCollider>()->radius = 0.3f;
    auto* body = o->AddComponent<platform::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    return o;
  }

  // Lets physics see the body outside for two frames before moving it in, so the overlap begins as
  // an entry, then gives the trigger three frames to answer.
  void Enter(SceneObject* body) {
    engine.RunFrames(2);
    body->transform().SetPosition({0, 0, 0});
    engine.RunFrames(3);
  }

  platform::Engine engine;
  platform::PhysicsSystem physics{engine};
  platform::Scene* scene = nullptr;
  SceneObject* gate = nullptr;
  platform::BoxCollider* box = nullptr;
  enemyrun* trigger = nullptr;
  carmove* runner = nullptr;
  SceneObject* next = nullptr;
};

TEST_F(EnemyrunTest, AGuardWalkingInIsSwappedForTheRunner) {
  SceneObject* guard = Body("Guard", "EnemyParent");
  platform::LogCapture log;
  Enter(guard);
  EXPECT_TRUE(log.Contains("EnemyParent"));
  EXPECT_TRUE(runner->enabled());
  EXPECT_FALSE(box->enabled());
  EXPECT_FALSE(guard->activeSelf());
  EXPECT_FALSE(next->activeSelf());
}

TEST_F(EnemyrunTest, TheArrivingRunnerSwitchesTheNextStageOn) {
  // Recognised by its object name: the tag is plain and the body has no carmove component of its
  // own.
  SceneObject* car = Body("carmove", "Untagged");
  Enter(car);
  EXPECT_TRUE(next->activeSelf());
  EXPECT_FALSE(car->activeSelf());
  EXPECT_FALSE(runner->enabled());
  // Unlike the swap for a guard, this arrival leaves the trigger's box enabled.
  EXPECT_TRUE(box->enabled());
}

TEST_F(EnemyrunTest, AnythingElsePassesThrough) {
  SceneObject* deer = Body("Deer", "Animals");
  Enter(deer);
  EXPECT_TRUE(deer->activeSelf());
  EXPECT_FALSE(next->activeSelf());
  EXPECT_FALSE(runner->enabled());
  EXPECT_TRUE(box->enabled());
}

}  // namespace
