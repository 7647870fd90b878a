// The charge mover of an attacking dinosaur: what switching it on sets up (the player's area,
// the run clip, the common path, the idle switched off), running its path facing forward,
// backing away without turning, and standing still once dead.

#include "targets/AttackerMove.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"
#include "support/RunFor.h"
#include "targets/DinoInPlayerAreaChecker.h"
#include "targets/PlayAnimationScript.h"

namespace {

using platform::Ref;
using platform::SceneObject;
using platform::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

class AttackerMoveTest : public ::testing::Test {
 protected:
  void SetUp() override { scene = &engine.NewScene("Charge"); }

  SceneObject* Point(const std::string& name, Vec3 at) {
    SceneObject* o = scene->CreateObject(name);
    o->transform().SetPosition(at);
    return o;
  }

  // A dinosaur with its clips and idle, its mover still off.
  AttackerMove* Dinosaur(std::vector<Ref<SceneObject>> route, float speed = 0) {
    // Built switched off, so that it wakes up whole, as a loaded scene would.
    SceneObject* dino = Point("Raptor", {});
    dino->SetActive(false);
    auto* clips = dino->AddComponent<platform::Animation>();
    clips->playAutomatically = false;
    clips->clips = {
        std::make_shared<platform::AnimationClip>("Idle", 1.0f, platform::WrapMode::kLoop),
        std::make_shared<platform::AnimationClip>("Run", 1.0f, platform::WrapMode::kLoop)};
    auto* states = dino->AddComponent<platform::Animator>();
    for (const char* name : {"Idle", "Run"}) {
      platform::AnimatorState s;
      s.name = name;
      s.clip = std::make_shared<platform::AnimationClip>(name, 2.0f, platform::WrapMode::kLoop);
      states->states.push_back(s);
    }
    states->defaultState = "Idle";
    dino->AddComponent<PlayAnimationScript>()->stateName = "Idle";
    auto* mover = dino->AddComponent<AttackerMove>();
    mover->SetEnabled(false);
    mover->Waypoints = std::move(route);
    mover->Speed = speed;
    mover->animation_name_walking = "Run";
    dino->SetActive(true);
    return mover;
  }

  platform::Engine engine;
  platform::Scene* scene = nullptr;
};

TEST_F(AttackerMoveTest, SwitchingOnFindsTheAreaRunsAndTakesTheCommonPath) {
  auto* area = Point("PlayerArea", {0, 0, 20})->AddComponent<DinoInPlayerAreaChecker>();
  SceneObject* path = Point("Path", {0, 0, 5});
  path->SetTag("path");
  SceneObject* lair = Point("Lair", {0, 0, 9});
  struct Case {
    const char* label;
    std::vector<Ref<SceneObject>> route;
    std::vector<SceneObject*> expected;
  };
  for (const Case& c :
       {Case{"no route", {}, {path}}, Case{"first point missing", {nullptr, lair}, {path, lair}},
        Case{"route of its own", {lair}, {lair}}}) {
    SCOPED_TRACE(c.label);
    AttackerMove* mover = Dinosaur(c.route);
    engine.RunFrame();
    mover->test = false;
    mover->distanceCheckBool = true;

    mover->SetEnabled(true);
    EXPECT_EQ(mover->dE.get(), area);
    EXPECT_TRUE(mover->test);
    EXPECT_FALSE(mover->distanceCheckBool);
    ASSERT_EQ(mover->Waypoints.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_EQ(mover->Waypoints[i].get(), c.expected[i]);
    EXPECT_FALSE(mover->GetComponent<PlayAnimationScript>()->enabled());
    EXPECT_TRUE(mover->GetComponent<platform::Animation>()->IsPlaying("Run"));
    auto* states = mover->GetComponent<platform::Animator>();
    EXPECT_EQ(states->nextState(), "Run");
    // The blend lasts 0.3 of the run state's two seconds.
    engine.RunFrames(35);
    EXPECT_EQ(states->currentState(), "Idle");
    engine.RunFrames(2);
    EXPECT_EQ(states->currentState(), "Run");
    scene->Destroy(&mover->object());
    engine.RunFrame();
  }
}

TEST_F(AttackerMoveTest, RunsAtItsPathOrBacksAwayFacingThePlayer) {
  SceneObject* ahead = Point("Ahead", {0, 0, 30});
  SceneObject* aside = Point("Aside", {30, 0, 30});
  AttackerMove* mover = Dinosaur({ahead, aside}, 6);
  mover->SetEnabled(true);
  platform::Transform& body = mover->transform();

  // Charging: it turns to the point and runs Speed x frame time at it.
  engine.RunFrames(60);
  EXPECT_TRUE(platform::Approximately(body.forward(), Vec3::Forward()));
  EXPECT_NEAR(body.position().z, 6, 6 * kFrame);
  EXPECT_NEAR(body.position().x, 0, 1e-4f);

  // Backing away: the same pace the other way, still facing where it was going.
  mover->test = false;
  engine.RunFrames(30);
  EXPECT_NEAR(body.position().z, 3, 6 * kFrame);
  EXPECT_TRUE(platform::Approximately(body.forward(), Vec3::Forward()));

  // Charging again it reaches the point, takes the next one and turns to it.
  mover->test = true;
  support::RunFor(engine, 5);
  EXPECT_EQ(mover->currentWaypoint, 1);
  EXPECT_GT(body.position().x, 0);

  // A dead dinosaur runs no more.
  mover->isdead = true;
  const Vec3 at = body.position();
  engine.RunFrames(30);
  EXPECT_EQ(body.position(), at);
}

TEST_F(AttackerMoveTest, WithoutAnyWaypointItWaits) {
  AttackerMove* mover = Dinosaur({}, 6);
  mover->SetEnabled(true);
  engine.RunFrames(30);
  EXPECT_TRUE(mover->Waypoints.empty());
  EXPECT_EQ(mover->transform().position(), Vec3{});
}

}  // namespace
