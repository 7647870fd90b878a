// The fatal zone: once armed, a guard standing in it dies quietly, and only once.

#include "targets/death_trigger.h"

#include <gtest/gtest.h>

#include <memory>

#include "level/GameManager.h"
#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "targets/DamageManager.h"
#include "targets/Enemy.h"

namespace {

using platform::SceneObject;

// Puts one trigger box at the origin with the zone on it and a GameManager that keeps the count of
// enemies; guards are made outside the box and moved in by the tests.
class DeathTriggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = &engine.NewScene("Mission", 1);
    gm = scene->CreateObject("GameManager")->AddComponent<GameManager>();
    SceneObject* pit = scene->CreateObject("Pit");
    auto* box = pit->AddComponent<platform::BoxCollider>();
    box->isTrigger = true;
    box->size = {4, 2, 4};
    zone = pit->AddComponent<death_trigger>();
  }

  SceneObject* Guard(bool withPoints) {
    SceneObject* o = scene->CreateObject("Guard");
    // Built inactive, so the tag, collider, states and components are all in place before
    // activation.
    o->SetActive(false);
    o->SetTag("EnemyParent");
    // The box is 4 deep, so a guard at z = 20 stands well clear of it.
    o->transform().SetPosition({0, 0, 20});
    o->AddComponent<platform::SphereCollider>()->radius = 0.4f;
    auto* body = o->AddComponent<platform::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    auto* states = o->AddComponent<platform::Animator>();
    for (const char* name : {"Idle", "death"}) {
      platform::AnimatorState s;
      s.name = name;
      s.clip = std::make_shared<platform::AnimationClip>(name, 1.0f, platform::WrapMode::kOnce);
      states->states.push_back(s);
    }
    states->defaultState = "Idle";
    o->AddComponent<Enemy>();
    if (withPoints) o->AddComponent<DamageManager>();
    o->SetActive(true);
    return o;
  }

  platform::Engine engine;
  // Declared after the engine it is built on, so it is also destroyed before it.
  platform::PhysicsSystem physics{engine};
  platform::Scene* scene = nullptr;
  GameManager* gm = nullptr;
  death_trigger* zone = nullptr;
};

TEST_F(DeathTriggerTest, AnArmedZoneKillsAGuardStandingInItOnce) {
  SceneObject* guard = Guard(true);
  SceneObject* other = Guard(true);
  engine.RunFrames(2);
  gm->EnemiesLeft = 2;
  guard->transform().SetPosition({0, 0, 0});
  // The guard is already inside when the zone is armed below, so the kill cannot depend on a fresh
  // entry.
  engine.RunFrames(10);
  EXPECT_EQ(gm->EnemiesLeft, 2);  // not armed yet
  EXPECT_EQ(guard->tag(), "EnemyParent");

  zone->death_true = true;
  // Twenty frames leave room for a repeated kill, which would take the count from 2 to 0 instead
  // of 1.
  engine.RunFrames(20);
  EXPECT_EQ(gm->EnemiesLeft, 1);
  EXPECT_EQ(guard->tag(), "Untagged");
  EXPECT_EQ(guard->GetComponent<platform::Animator>()->currentState(), "death");
  EXPECT_FALSE(guard->GetComponent<Enemy>()->enabled());
  EXPECT_EQ(other->GetComponent<platform::Animator>()->currentState(), "Idle");
  // One guard is still left, so the level must not finish.
  EXPECT_FALSE(gm->IsSequenceRunning("LevelComplete"));
}

TEST_F(DeathTriggerTest, AGuardWithoutHitPointsIsLeftAlone) {
  SceneObject* guard = Guard(false);
  // Armed before the guard walks in, so the missing DamageManager is the only thing that can spare
  // it.
  zone->death_true = true;
  engine.RunFrames(2);
  gm->EnemiesLeft = 1;
  guard->transform().SetPosition({0, 0, 0});
  engine.RunFrames(10);
  EXPECT_EQ(gm->EnemiesLeft, 1);
  EXPECT_EQ(guard->GetComponent<platform::Animator>()->currentState(), "Idle");
}

}  // namespace
