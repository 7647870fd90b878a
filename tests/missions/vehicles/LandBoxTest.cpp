// The jet plane's landing zone, the helicopter's rotor and flight, and the snowmobile's keys.

#include "missions/vehicles/LandBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "level/PrefsKeys.h"
#include "missions/vehicles/HelicopterBlades.h"
#include "missions/vehicles/HelicopterMove.h"
#include "missions/vehicles/SnowMobileController.h"
#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/store/PrefsStore.h"
#include "platform/tween/TweenComponents.h"
#include "support/RunFor.h"
#include "support/TestFolder.h"

namespace {

using platform::SceneObject;
using platform::Vec3;
using support::RunFor;

// Checks four vehicle components, each in a bare scene of its own. LandBox is driven by moving a
// plane into its trigger box at a chosen speed: a fast plane gets a hint, a slow one is frozen and
// starts a two-second fade that ends with the player on foot. The rotor test feeds a saved scene
// number through a fresh store, the flight test measures distance over a second, and the
// snowmobile test presses keys and reads the velocity of the sled's body.
class LandBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = &engine.NewScene("Gameplay", 1);
    zone = scene->CreateObject("Runway End");
    auto* box = zone->AddComponent<platform::BoxCollider>();
    box->isTrigger = true;
    // Along z the zone reaches from -30 to 30. The plane is 8 long and waits at -40, so its nose
    // at -36 is still outside.
    box->size = {30, 10, 60};
    land = zone->AddComponent<LandBox>();
    land->showtext = scene->CreateObject("Too Fast");
    land->showtext->SetActive(false);
    SceneObject* fade = scene->CreateObject("Fade");
    tween = fade->AddComponent<platform::TweenElement>();
    tween->fade = true;
    fade->SetActive(false);
    land->fade = fade;
    SceneObject* rig = scene->CreateObject("On Foot");
    states = rig->AddComponent<platform::Animator>();
    // The rig would start in idle, the first state, so finding it in rifleshoot later shows that
    // the landing chose that state.
    states->states = {{"idle", nullptr, 1}, {"rifleshoot", nullptr, 1}};
    rig->SetActive(false);
    land->camera_player = rig;
    plane = scene->CreateObject("Jet");
    plane->SetTag("Player2");
    plane->transform().SetPosition({0, 0, -40});
    plane->AddComponent<platform::BoxCollider>()->size = {6, 2, 8};
    body = plane->AddComponent<platform::Rigidbody>();
    // Without gravity the plane keeps its height, so only the test's own moves take it in or out
    // of the zone.
    body->useGravity = false;
  }

  // The plane rolls into the zone at `speed` and on through it.
  void RollIn(float speed) {
    // The first frame runs with the plane still outside, so the jump to -20 counts as a fresh
    // entry. The speed is set before the jump, because the zone judges the plane by it on contact.
    engine.RunFrame();
    body->SetVelocity({0, 0, speed});
    plane->transform().SetPosition({0, 0, -20});
    engine.RunFrames(3);
  }

  platform::Engine engine;
  // Declared after the engine, so it is destroyed before the engine it refers to.
  platform::PhysicsSystem physics{engine};
  platform::Scene* scene = nullptr;
  SceneObject* zone = nullptr;
  LandBox* land = nullptr;
  platform::TweenElement* tween = nullptr;
  platform::Animator* states = nullptr;
  SceneObject* plane = nullptr;
  platform::Rigidbody* body = nullptr;
};

// Ten itself is already too fast: the limit is a strict "below 10", which the test at 9 confirms
// from the other side.
TEST_F(LandBoxTest, APlaneAtTenOrMoreOnlyGetsTheHint) {
  // The flag is static and survives from zone to zone, so a fast entry has to clear it instead of
  // leaving it alone.
  LandBox::levelcompletecall = true;  // left from an earlier landing zone
  for (const float speed : {10.0f, 25.0f}) {
    SCOPED_TRACE(speed);
    RollIn(speed);
    EXPECT_FALSE(LandBox::levelcompletecall);
    EXPECT_TRUE(land->showtext->activeSelf());
    EXPECT_FALSE(land->fadecall);
    EXPECT_EQ(body->constraints, platform::kFreezeNone);
    // The plane is remembered even when it is too fast, so a set active_player does not mean that
    // a landing has begun.
    EXPECT_EQ(land->active_player.get(), plane);
    // Longer than the two seconds a landing takes, so a wrongly started one would have removed the
    // plane by now.
    RunFor(engine, 2.5);
    EXPECT_TRUE(plane->activeSelf());
    EXPECT_FALSE(land->camera_player->activeSelf());
    // Stops the plane and parks it outside again, so that the next speed makes a new entry. The
    // hint is hidden by hand, or the next round could pass on the old one.
    body->SetVelocity({});
    plane->transform().SetPosition({0, 0, -40});
    land->showtext->SetActive(false);
    engine.RunFrames(2);
  }
}

// At 9 the plane lands. The checks at once cover the hold and the opened fade; those after 1.5 and
// 2.1 seconds lie on either side of the change to the player on foot.
TEST_F(LandBoxTest, ASlowPlaneIsHeldDownAndTheLandingRunsOnce) {
  RollIn(9);
  // Opened after the entry, so the lines counted below come from the plane's stay in the zone and
  // not from its arrival.
  platform::LogCapture log;
  EXPECT_TRUE(LandBox::levelcompletecall);
  EXPECT_EQ(body->constraints, platform::kFreezeAll);
  EXPECT_FALSE(land->showtext->activeSelf());
  EXPECT_TRUE(land->fadecall);
  EXPECT_TRUE(tween->object().activeSelf());
  EXPECT_TRUE(tween->isOpen);
  const Vec3 at = plane->transform().position();
  RunFor(engine, 1.5);
  // Held where it touched down, and still heard in the zone without a second fade.
  EXPECT_LT(Vec3::Distance(plane->transform().position(), at), 0.05f);
  EXPECT_GE(log.Count("jetplane"), 10);
  EXPECT_TRUE(tween->isOpen);
  EXPECT_FALSE(land->camera_player->activeSelf());
  RunFor(engine, 0.6);
  // Two seconds on, the fade closes, the hunter is on foot and the plane is gone.
  EXPECT_FALSE(tween->isOpen);
  EXPECT_TRUE(land->camera_player->activeSelf());
  EXPECT_EQ(states->currentState(), "rifleshoot");
  EXPECT_FALSE(plane->activeSelf());
  // Three more seconds would be enough for a second landing to open the fade again, if one had
  // been started.
  RunFor(engine, 3);
  EXPECT_FALSE(tween->isOpen);
}

// The speed is judged throughout the stay, not just on entry: 14 brings up the hint, and dropping
// to 6 while inside hides it and starts the landing.
TEST_F(LandBoxTest, AFastPlaneThatSlowsInsideLandsThen) {
  RollIn(14);
  EXPECT_TRUE(land->showtext->activeSelf());
  body->SetVelocity({0, 0, 6});
  engine.RunFrames(2);
  EXPECT_FALSE(land->showtext->activeSelf());
  EXPECT_TRUE(land->fadecall);
}

TEST_F(LandBoxTest, OnlyThePlayersVehiclesLand) {
  plane->SetTag("Car");
  // Slow enough to land, so the tag is the only thing that keeps this one out.
  RollIn(3);
  EXPECT_FALSE(land->fadecall);
  EXPECT_EQ(land->active_player.get(), nullptr);
  EXPECT_EQ(body->constraints, platform::kFreezeNone);
}

// ---- The helicopter ----

class HelicopterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh folder for each test keeps a scene number saved by one from reaching the next.
    dir = support::FreshTestFolder("sniper-heli");
    store = platform::PrefsStore::Open((dir / "prefs.sqlite").string());
    engine.SetPrefs(store.get());
  }

  platform::Engine engine;
  std::filesystem::path dir;
  std::unique_ptr<platform::PrefsStore> store;
};

TEST_F(HelicopterTest, TheBladesTurnOnlyInTheLevelOfSceneValueThree) {
  struct Case {
    int saved;  // 0: nothing saved
    bool turns;
  };
  // The case with nothing saved has to come first: the store lives through the whole loop, and a
  // number once written stays there.
  for (const Case c : {Case{0, false}, Case{1, false}, Case{3, true}, Case{4, false}}) {
    SCOPED_TRACE(c.saved);
    if (c.saved) store->SetInt(PrefsKeys::CurrentSceneOne, c.saved);
    // A new scene for each case gives a new rotor, which has to decide afresh from the number just
    // saved.
    platform::Scene& scene = engine.NewScene("Gameplay", 1);
    auto* rotor = scene.CreateObject("Rotor")->AddComponent<HelicopterBlades>();
    rotor->y = 720;
    rotor->z = 90;
    engine.RunFrame();
    EXPECT_EQ(rotor->allowRotate, c.turns);
    const platform::Quat before = rotor->transform().rotation();
    RunFor(engine, 0.25);
    const platform::Quat after = rotor->transform().rotation();
    // The angle between the two poses measures the turn about all axes at once. The bound of 20 is
    // loose, because it only has to separate a turning rotor from one that stands still.
    const float turned = platform::Quat::Angle(before, after);
    if (c.turns)
      EXPECT_GT(turned, 20);
    else
      EXPECT_FLOAT_EQ(turned, 0);
  }
}

TEST_F(HelicopterTest, TheHelicopterFliesAlongItsNose) {
  platform::Scene& scene = engine.NewScene("Gameplay", 1);
  SceneObject* heli = scene.CreateObject("Helicopter");
  // A yaw of -90 points the nose along -x, so a speed of 30 for one second should end near x =
  // -30.
  heli->transform().SetRotation(platform::Quat::Euler(0, -90, 0));
  heli->AddComponent<HelicopterMove>()->moveSpeed = 30;
  engine.RunFrame();
  const Vec3 from = heli->transform().position();
  RunFor(engine, 1);
  const Vec3 moved = heli->transform().position() - from;
  // The 0.6 allows for 0.02 seconds of flight, roughly a frame more or less; sideways drift gets
  // almost no allowance.
  EXPECT_NEAR(moved.x, -30, 0.6f);
  EXPECT_NEAR(moved.z, 0, 1e-3f);
}

// ---- The snowmobile ----

TEST(SnowMobileControllerTest, EachKeyPushesItsWayAndOnlyTheSledsOwnBodyBrakes) {
  struct Case {
    platform::Key key;
    bool onHandlebar;  // the controller sits on a child without a body of its own
    Vec3 way;          // how the sled is pushed; zero for not at all
  };
  // W, A and D work from the handlebar too, by pushing the body of the sled above it. S does
  // nothing there and pushes back only when the controller sits on the object that has the body.
  const Case cases[] = {
      {platform::Key::kW, true, {0, 0, 1}},   {platform::Key::kA, true, {1, 0, 0}},
      {platform::Key::kD, true, {-1, 0, 0}},  {platform::Key::kS, true, {0, 0, 0}},
      {platform::Key::kS, false, {0, 0, -1}}, {platform::Key::kW, false, {0, 0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(platform::KeyName(c.key)) + (c.onHandlebar ? " handlebar" : ""));
    // Everything is built anew for each case, so no speed or pressed key carries over from the one
    // before.
    platform::Engine engine;
    platform::PhysicsSystem physics{engine};
    platform::InputSystem inputs(engine);
    platform::Scene& scene = engine.NewScene("Snow");
    SceneObject* sled = scene.CreateObject("Snowmobile");
    auto* body = sled->AddComponent<platform::Rigidbody>();
    // With gravity off, any velocity that appears must come from the controller.
    body->useGravity = false;
    sled->AddComponent<platform::BoxCollider>();
    SceneObject* handlebar = scene.CreateObject("Handlebar", &sled->transform());
    (c.onHandlebar ? handlebar : sled)->AddComponent<SnowMobileController>()->force = 500;
    // Lets the components start before the key goes down.
    engine.RunFrames(2);
    inputs.input().PressKey(c.key);
    engine.RunFrames(3);
    if (c.way.SqrLength() == 0)
      EXPECT_LT(body->velocity().Length(), 1e-4f);
    else
      EXPECT_GT(Vec3::Dot(body->velocity(), c.way), 0.1f);
    // Only the pushed way.
    EXPECT_LT((body->velocity() - c.way * Vec3::Dot(body->velocity(), c.way)).Length(), 1e-4f);
  }
}

}  // namespace
