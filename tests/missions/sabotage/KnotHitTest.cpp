// The knot: shot through, the load drops once under a cut-away, and the player's view comes
// back through the bullet camera.

#include "missions/sabotage/KnotHit.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/kits/BulletTime.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "support/RunFor.h"

namespace {

using platform::SceneObject;
using support::RunFor;

// Builds the state just before the shot: the load held up, the cut-away hidden, the player's
// camera on, and a knot wired to all of them. The tests call ActivateFall directly instead of
// firing a bullet.
class KnotHitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = &engine.NewScene("Mission", 1);
    gameUI = scene->CreateObject("InGameUI");
    playerCamera = scene->CreateObject("Main Camera")->AddComponent<platform::Camera>();
    SceneObject* bt = scene->CreateObject("BulletTimeCamera");
    // Starts disabled, so the player's camera is the one in use until a bullet view begins.
    bt->AddComponent<platform::Camera>()->SetEnabled(false);
    bulletCamera = bt->AddComponent<platform::BulletTimeCamera>();
    // The interface is known to both the bullet camera and the knot, since either may hide it. The
    // first test checks that it is showing again once both are finished.
    bulletCamera->hideDuringView = {gameUI};

    cutAway = scene->CreateObject("Rope Camera");
    cutAway->SetActive(false);
    cutAway->AddComponent<platform::Camera>();
    load = scene->CreateObject("Load");
    load->transform().SetPosition({0, 8, 0});
    load->AddComponent<platform::BoxCollider>()->size = {2, 1, 2};
    body = load->AddComponent<platform::Rigidbody>();
    // A kinematic body ignores gravity, which keeps the load hanging at height 8 until the knot is
    // shot.
    body->isKinematic = true;
    body->mass = 500;
    rope = scene->CreateObject("Rope Loop");
    marker = scene->CreateObject("Marker");
    SceneObject* knotObject = scene->CreateObject("Knot");
    knotObject->SetTag("Knot");
    knotObject->AddComponent<platform::SphereCollider>()->radius = 0.3f;
    knot = knotObject->AddComponent<KnotHit>();
    knot->Knot = knotObject;
    knot->fall = load;
    knot->torus = rope;
    knot->highlight = marker;
    knot->Camera = cutAway;
    knot->GameUI = gameUI;
    // Lets the components start before a test calls into them.
    engine.RunFrames(2);
  }

  platform::Engine engine;
  // Declared after the engine it refers to, so it is built after it and destroyed before it.
  platform::PhysicsSystem physics{engine};
  platform::Scene* scene = nullptr;
  SceneObject* gameUI = nullptr;
  platform::Camera* playerCamera = nullptr;
  platform::BulletTimeCamera* bulletCamera = nullptr;
  SceneObject* cutAway = nullptr;
  SceneObject* load = nullptr;
  platform::Rigidbody* body = nullptr;
  SceneObject* rope = nullptr;
  SceneObject* marker = nullptr;
  KnotHit* knot = nullptr;
};

TEST_F(KnotHitTest, TheLoadDropsUnderTheCutAwayAndTheViewComesBackTwoSecondsLater) {
  // The bullet view is begun first, as in a shot that reaches the knot under the bullet camera.
  // The cut-away then has a saved view to give back at its end.
  bulletCamera->BeginBulletView();
  knot->ActivateFall();
  EXPECT_TRUE(cutAway->activeSelf());
  EXPECT_FALSE(body->isKinematic);
  EXPECT_FALSE(rope->activeSelf());
  // With its collider off, the knot can't be struck again while the load falls.
  EXPECT_FALSE(knot->Knot->GetComponent<platform::SphereCollider>()->enabled());
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_FALSE(gameUI->activeSelf());

  RunFor(engine, 1);
  // Free fall over one second covers about 4.9 units, from 8 to roughly 3.1, so the bound of 5
  // leaves a wide margin.
  EXPECT_LT(load->transform().position().y, 5);  // it falls under gravity
  // Brings the total to 1.9 seconds, just short of the two the cut-away lasts. The run of 0.2
  // after it passes the end.
  RunFor(engine, 0.9);
  EXPECT_TRUE(cutAway->activeSelf());
  RunFor(engine, 0.2);
  EXPECT_FALSE(cutAway->activeSelf());
  EXPECT_TRUE(playerCamera->enabled());
  EXPECT_TRUE(gameUI->activeSelf());
  // The saved view has been used up, so a later bullet view can save afresh.
  EXPECT_FALSE(bulletCamera->viewSaved);
}

TEST_F(KnotHitTest, ASecondShotAfterTheDropDoesNothing) {
  knot->ActivateFall();
  // Longer than the two-second cut-away, so the first sequence is over and anything seen below
  // could only come from the second call.
  RunFor(engine, 2.5);
  ASSERT_FALSE(cutAway->activeSelf());
  // The first shot hid the rope. Showing it again makes a repeated drop visible, because that
  // would hide it once more.
  rope->SetActive(true);
  knot->ActivateFall();
  EXPECT_FALSE(cutAway->activeSelf());
  EXPECT_TRUE(rope->activeSelf());
  EXPECT_FALSE(knot->IsSequenceRunning("CutAway"));
}

// The missing load has to be noticed before anything changes. Otherwise the interface would vanish
// and the cut-away would show a drop that never happens.
TEST_F(KnotHitTest, WithoutALoadTheKnotRefuses) {
  knot->fall.Reset();
  knot->ActivateFall();
  EXPECT_FALSE(cutAway->activeSelf());
  EXPECT_TRUE(gameUI->activeSelf());
}

}  // namespace
