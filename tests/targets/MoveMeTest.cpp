// The generic mover: it travels in its own axes only at normal speed, while its spin keeps
// the same real-time rate however slow the game runs.

#include "targets/MoveMe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"
#include "support/RunFor.h"

namespace {

using platform::SceneObject;
using platform::Vec3;
using support::RunFor;

class MoveMeTest : public ::testing::Test {
 protected:
  void SetUp() override { scene = &engine.NewScene("Range"); }
  void TearDown() override { engine.time().SetTimeScale(1); }

  MoveMe* Mover() {
    SceneObject* o = scene->CreateObject("Bullet");
    // Turned a quarter to the right, so that its own axes are not the world's.
    o->transform().SetEulerAngles({0, 90, 0});
    return o->AddComponent<MoveMe>();
  }

  // Real seconds at 60 frames a second.

  platform::Engine engine;
  platform::Scene* scene = nullptr;
};

TEST_F(MoveMeTest, TravelsInItsOwnAxesAtNormalSpeedOnly) {
  MoveMe* mover = Mover();
  mover->translate = true;
  mover->translation = {1, 2, 10};
  mover->direction = -1;
  const platform::Transform& t = mover->transform();
  RunFor(engine, 1);
  // Forward (own z, reversed by direction) is world +x turned back: -x; own x is world -z.
  EXPECT_TRUE(platform::Approximately(t.position(), Vec3{-10, 2, -1}, 1e-3f));

  for (float scale : {0.04f, 0.5f, 0.99f}) {
    engine.time().SetTimeScale(scale);
    const Vec3 before = t.position();
    RunFor(engine, 1);
    EXPECT_TRUE(platform::Approximately(t.position(), before)) << scale;
  }
}

TEST_F(MoveMeTest, SpinKeepsItsRealTimeRateInSlowMotion) {
  for (float scale : {1.0f, 0.25f, 0.04f}) {
    MoveMe* mover = Mover();
    mover->rotate = true;
    mover->rotation = {0, 30, 0};
    engine.time().SetTimeScale(scale);
    RunFor(engine, 2);
    // Whole physics steps only: allow one step's turn.
    const float oneStep = 30 * engine.time().FixedStep() / scale;
    EXPECT_NEAR(mover->transform().eulerAngles().y, 90 + 60, oneStep + 1e-2f) << scale;
    scene->Destroy(&mover->object());
    engine.time().SetTimeScale(1);
    engine.RunFrame();
  }
}

TEST_F(MoveMeTest, SwitchesTheShellAnimatorOffWhenItAppears) {
  SceneObject* shell = scene->CreateObject("Shell");
  auto* states = shell->AddComponent<platform::Animator>();
  SceneObject* o = scene->CreateObject("Case");
  o->SetActive(false);
  auto* mover = o->AddComponent<MoveMe>();
  mover->shellanimator = states;
  EXPECT_TRUE(states->enabled());
  o->SetActive(true);
  EXPECT_FALSE(states->enabled());
}

}  // namespace
