// The prisoner: standing idle until set walking, then one waypoint further each time.

#include "targets/guidance.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"

namespace {

using platform::SceneObject;
using platform::Vec3;

// A prisoner at the origin with two looping states and two waypoints; a test releases it through
// isRoam and then watches that flag, its state and its position.
class GuidanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = &engine.NewScene("Camp");
    SceneObject* o = scene->CreateObject("Prisoner");
    states = o->AddComponent<platform::Animator>();
    for (const char* name : {"Idle", "Walk"}) {
      platform::AnimatorState s;
      s.name = name;
      s.clip = std::make_shared<platform::AnimationClip>(name, 1.0f, platform::WrapMode::kLoop);
      states->states.push_back(s);
    }
    prisoner = o->AddComponent<guidance>();
    prisoner->Speed = 3;
    // Each leg is 4 units long: from the origin to (0, 0, 4), then sideways to (4, 0, 4).
    for (Vec3 at : {Vec3{0, 0, 4}, Vec3{4, 0, 4}}) {
      SceneObject* p = scene->CreateObject("Waypoint");
      p->transform().SetPosition(at);
      prisoner->Waypoints.emplace_back(p);
    }
  }

  // Runs until the prisoner stands again; returns how many frames it walked.
  int WalkUntilItStops() {
    int frames = 0;
    // The limit of 600 frames ends the loop even if the prisoner never arrives.
    while (prisoner->isRoam && frames < 600) {
      engine.RunFrame();
      ++frames;
      // Asked again after the frame, because the frame that ends the walk need not still show
      // Walk.
      if (prisoner->isRoam) {
        EXPECT_EQ(states->currentState(), "Walk");
      }
    }
    return frames;
  }

  Vec3 Where() const { return prisoner->transform().position(); }

  platform::Engine engine;
  platform::Scene* scene = nullptr;
  platform::Animator* states = nullptr;
  guidance* prisoner = nullptr;
};

TEST_F(GuidanceTest, EachReleaseTakesItToTheNextWaypointWhereItStands) {
  engine.RunFrames(30);
  EXPECT_EQ(states->currentState(), "Idle");
  EXPECT_TRUE(platform::Approximately(Where(), Vec3{}));

  prisoner->isRoam = true;
  // Four units at speed 3 take about 1.3 s, or 80 frames at 60 a second; stopping up to half a
  // unit short still leaves about 70.
  EXPECT_GT(WalkUntilItStops(), 60);
  // The index has already moved on at arrival, ready for the next release.
  EXPECT_EQ(prisoner->currentWaypoint, 1);
  const Vec3 first = Where();
  EXPECT_LT(Vec3::Distance(first, {0, 0, 4}), 0.5f);
  engine.RunFrames(60);
  EXPECT_EQ(states->currentState(), "Idle");
  EXPECT_TRUE(platform::Approximately(Where(), first));

  prisoner->isRoam = true;
  WalkUntilItStops();
  EXPECT_LT(Vec3::Distance(Where(), {4, 0, 4}), 0.5f);
  EXPECT_EQ(prisoner->currentWaypoint, 0);  // after the last one it starts over
  engine.RunFrames(2);
  EXPECT_EQ(states->currentState(), "Idle");
}

}  // namespace
