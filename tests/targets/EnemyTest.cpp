// Guards on patrol: the escape that fails the level once, the patrol that keeps watch over other
// targets from one waypoint, the trigger volume that tells whether someone stands by a target,
// and the ground probe.

#include "targets/Enemy.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "level/GameManager.h"
#include "level/UIController.h"
#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "targets/WatchedBy.h"

namespace {

using platform::SceneObject;
using platform::Vec3;

// Runs guards through a small scene frame by frame and checks what they leave in their own fields,
// in the GameManager, on the HUD and in the WatchedBy parts of their targets. SetUp makes the
// scene and its manager, the builder methods add guards, waypoints and bodies, and each test sets
// its remaining fields before the first frame runs. Time passes only through RunFrame and
// RunFrames, at a sixtieth of a second a frame, so a guard at speed 6 covers 0.1 units a frame.
// The ground tests also call GroundChecking directly once the scene has settled.
class EnemyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = &engine.NewScene("Mission", 1);
    gm = scene->CreateObject("GameManager")->AddComponent<GameManager>();
  }

  SceneObject* Point(Vec3 at) {
    SceneObject* o = scene->CreateObject("Waypoint");
    o->transform().SetPosition(at);
    return o;
  }

  // Each route position becomes a waypoint object of its own, in the order given, so an index such
  // as escapeWaypoint counts from 0 along this list. An empty route is allowed and gives a guard
  // with nowhere to walk.
  Enemy* Guard(Vec3 at, std::vector<Vec3> route, float speed) {
    SceneObject* o = scene->CreateObject("Guard");
    o->SetTag("EnemyParent");
    o->transform().SetPosition(at);
    o->AddComponent<WatchedBy>();
    auto* guard = o->AddComponent<Enemy>();
    for (const Vec3& p : route) guard->Waypoints.emplace_back(Point(p));
    guard->Speed = speed;
    guard->isRoam = true;
    return guard;
  }

  // A kinematic body moved about by hand.
  SceneObject* Visitor(Vec3 at, SceneObject* parent = nullptr) {
    SceneObject* o = scene->CreateObject("Visitor", parent ? &parent->transform() : nullptr);
    o->transform().SetPosition(at);
    o->AddComponent<platform::SphereCollider>()->radius = 0.3f;
    auto* body = o->AddComponent<platform::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    return o;
  }

  platform::Engine engine;
  // Holds a reference to the engine, so it must be declared after it: members are built in this
  // order and destroyed in reverse.
  platform::PhysicsSystem physics{engine};
  platform::Scene* scene = nullptr;
  GameManager* gm = nullptr;
};

TEST_F(EnemyTest, FirstFrameTakesItsOwnPartsAndSetsOffWalking) {
  Enemy* guard = Guard({0, 0, 0}, {{0, 0, 50}}, 3);
  auto* controller = guard->object().AddComponent<platform::CharacterController>();
  auto* states = guard->object().AddComponent<platform::Animator>();
  for (const char* name : {"Idle1", "Walk"}) {
    platform::AnimatorState s;
    s.name = name;
    s.clip = std::make_shared<platform::AnimationClip>(name, 1.0f, platform::WrapMode::kLoop);
    states->states.push_back(s);
  }
  states->defaultState = "Idle1";
  platform::Animator::Transition walk;
  walk.to = "Walk";
  walk.trigger = "Walk";
  // With no blend time the switch to Walk is complete within the few frames run below.
  walk.duration = 0;
  states->transitions.push_back(walk);

  engine.RunFrames(3);
  EXPECT_EQ(guard->Myself.get(), &guard->object());
  EXPECT_EQ(guard->characterController.get(), controller);
  EXPECT_EQ(guard->gm.get(), gm);
  EXPECT_EQ(states->currentState(), "Walk");
  // Three frames at speed 3 make 3 * 3 / 60 = 0.15 units, so walking must begin on the very first
  // frame.
  EXPECT_NEAR(guard->transform().position().z, 3 * 3.0f / 60, 1e-3f);
}

TEST_F(EnemyTest, AnEscapeFailsTheLevelOnceTwoSecondsAfterReachingItsWaypoint) {
  auto* hud = scene->CreateObject("HUD")->AddComponent<UIController>();
  Enemy* guard = Guard({0, 0, 0}, {{0, 0, 1}, {0, 0, 2}, {0, 0, 3}}, 6);
  guard->allowEscape = true;
  guard->escapeWaypoint = 2;
  int frames = 0;
  // Stops on the first frame the failure sequence runs. The cap of 120 frames ends the loop if it
  // never starts, and the assertion after it then reports that.
  while (!gm->IsSequenceRunning("LevelFailed") && frames < 120) {
    engine.RunFrame();
    ++frames;
    if (guard->currentWaypoint != 2) {
      EXPECT_TRUE(guard->allowEscape);
    }
  }
  ASSERT_TRUE(gm->IsSequenceRunning("LevelFailed"));
  EXPECT_EQ(guard->currentWaypoint, 2);
  EXPECT_FALSE(guard->allowEscape);
  EXPECT_EQ(hud->failureReason, "The guard escaped!");
  engine.RunFrames(114);  // 1.9 s
  EXPECT_TRUE(gm->IsSequenceRunning("LevelFailed"));
  // 114 + 8 = 122 frames, about 2.03 s, so the two checks bracket the two-second delay from both
  // sides.
  engine.RunFrames(8);
  EXPECT_FALSE(gm->IsSequenceRunning("LevelFailed"));

  // The route loops past the escape waypoint again and again; the level fails only once.
  int again = 0;
  for (int i = 0; i < 600; ++i) {
    engine.RunFrame();
    // Adds one for each frame in which the sequence runs, so even a single-frame restart would
    // show in the total.
    again += gm->IsSequenceRunning("LevelFailed");
  }
  EXPECT_EQ(again, 0);
}

TEST_F(EnemyTest, APatrolAtItsPostRegistersOnceAndLeavingEmptiesTheLists) {
  Enemy* patrol = Guard({0, 0, 0.2f}, {{0, 0, 0}, {0, 0, 6}}, 6);
  patrol->isPatrolWatching = true;
  patrol->watchingWaypoint = 1;
  std::vector<WatchedBy*> targets;
  for (float x : {5.0f, -5.0f}) {
    SceneObject* target = scene->CreateObject("Prisoner guard");
    target->transform().SetPosition({x, 0, 3});
    targets.push_back(target->AddComponent<WatchedBy>());
    patrol->watchingWho.emplace_back(target);
  }
  SceneObject* gone = scene->CreateObject("Gone");
  gone->AddComponent<WatchedBy>();
  patrol->watchingWho.emplace_back(gone);
  // Destroyed while still listed in watchingWho, so the patrol has to get past a dead entry and
  // still register with the two live targets.
  scene->Destroy(gone);
  auto* own = patrol->GetComponent<WatchedBy>();

  engine.RunFrame();  // at the first waypoint: it takes the next one, its post
  ASSERT_EQ(patrol->currentWaypoint, 1);
  for (WatchedBy* t : targets) EXPECT_TRUE(t->watchedByPatrol.empty());
  int atPost = 0;
  // The limit of 200 keeps a stuck guard from hanging the test. The last pass is the frame in
  // which currentWaypoint moves on; the targets must still list the patrol then, and are cleared
  // only in the following frame.
  while (patrol->currentWaypoint == 1 && atPost < 200) {
    engine.RunFrame();
    ++atPost;
    for (WatchedBy* t : targets) {
      // A size of exactly 1 on every frame shows that the patrol doesn't add itself again while it
      // stays at its post.
      ASSERT_EQ(t->watchedByPatrol.size(), 1u);
      EXPECT_EQ(t->watchedByPatrol[0].get(), &patrol->object());
    }
  }
  EXPECT_GT(atPost, 40);
  EXPECT_FALSE(own->allowWatchedBy);

  engine.RunFrame();  // gone from its post
  for (WatchedBy* t : targets) EXPECT_TRUE(t->watchedByPatrol.empty());
  EXPECT_TRUE(own->allowWatchedBy);
}

TEST_F(EnemyTest, SomeoneStandingInTheVolumeMakesTheTargetWatched) {
  Enemy* guard = Guard({0, 0, 0}, {}, 0);
  auto* volume = guard->object().AddComponent<platform::BoxCollider>();
  volume->isTrigger = true;
  volume->size = {4, 4, 4};
  // The guard's own limb and a neighbouring trigger volume are no witnesses; another guard
  // of the same level (under the same parent) is.
  SceneObject* level = scene->CreateObject("Level 8");
  guard->transform().SetParent(&level->transform());
  Visitor({0, 1, 0}, &guard->object());
  SceneObject* zone = Visitor({1, 0, 1});
  zone->GetComponent<platform::SphereCollider>()->isTrigger = true;
  SceneObject* visitor = Visitor({0, 0, 20}, level);
  auto* watched = guard->GetComponent<WatchedBy>();
  platform::LogCapture log;
  engine.RunFrames(5);
  EXPECT_FALSE(watched->allowWatchedBy);

  visitor->transform().SetPosition({1, 0, 0});
  engine.RunFrames(10);
  EXPECT_TRUE(watched->allowWatchedBy);
  // Ten frames inside the volume give one line, so the message marks a change of state and is not
  // repeated each frame.
  EXPECT_EQ(log.Count("WatchedBy True"), 1);
  EXPECT_EQ(log.Count("WatchedBy False"), 0);

  visitor->transform().SetPosition({0, 0, 20});
  engine.RunFrames(5);
  EXPECT_FALSE(watched->allowWatchedBy);
  EXPECT_EQ(log.Count("WatchedBy False"), 1);

  visitor->transform().SetPosition({-1, 0, 0});
  engine.RunFrames(5);
  EXPECT_TRUE(watched->allowWatchedBy);
  EXPECT_EQ(log.Count("WatchedBy True"), 2);
}

struct GroundCase {
  const char* label;
  bool ground;
  bool collider;
  bool ownLimbBelow;
  float distanceToGround;
  bool grounded;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GroundCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const GroundCase& c, std::ostream* os) {
  *os << c.label;
}

// Uses WithParamInterface because EnemyTest already derives from Test; TestWithParam would bring
// in a second Test base.
class GroundProbe : public EnemyTest, public ::testing::WithParamInterface<GroundCase> {};

// The collider's centre stands 0.6 above the ground; the probe reaches DistanceToGround + 0.1.
TEST_P(GroundProbe, RayDownFromTheColliderCentre) {
  const GroundCase& c = GetParam();
  if (c.ground) {
    SceneObject* ground = scene->CreateObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<platform::BoxCollider>()->size = {20, 1, 20};
  }
  Enemy* guard = Guard({0, 0.6f, 0}, {{0, 0.6f, 50}}, 0);
  guard->DistanceToGround = c.distanceToGround;
  if (c.collider) guard->object().AddComponent<platform::BoxCollider>();
  if (c.ownLimbBelow) {
    SceneObject* foot = scene->CreateObject("Foot", &guard->transform());
    // The foot's top is at 0.6 - 0.45 + 0.05 = 0.2, well within the probe's 0.65 reach, so only
    // ignoring the guard's own parts gives false here.
    foot->transform().SetLocalPosition({0, -0.45f, 0});
    foot->AddComponent<platform::BoxCollider>()->size = {0.2f, 0.1f, 0.2f};
  }
  engine.RunFrames(2);
  EXPECT_EQ(guard->GroundChecking(), c.grounded);
  EXPECT_EQ(guard->isGrounded, c.grounded);
}

// The ground's top is at height 0, so the ray must cover 0.6: 0.55 + 0.1 = 0.65 reaches it, 0.45 +
// 0.1 = 0.55 does not. The 5.0 cases have reach to spare, which leaves the missing ground or
// collider as the reason for false. Labels double as test names, so they must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroundProbe,
    ::testing::Values(GroundCase{"ReachesTheGround", true, true, false, 0.55f, true},
                      GroundCase{"FallsShort", true, true, false, 0.45f, false},
                      GroundCase{"NothingBelow", false, true, false, 5.0f, false},
                      GroundCase{"NoCollider", true, false, false, 5.0f, false},
                      GroundCase{"OwnFootIsNotGround", false, true, true, 0.55f, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(EnemyTest, TheControllerStandingOnGroundIsEnough) {
  SceneObject* ground = scene->CreateObject("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<platform::BoxCollider>()->size = {20, 1, 20};
  Enemy* guard = Guard({0, 1.0f, 0}, {}, 0);
  // Leaves the ray a reach of 0.1, too short from a height of 1.0 or, after the move, 0.5. The
  // final true can therefore come only from the controller's own grounded state.
  guard->DistanceToGround = 0;
  auto* controller = guard->object().AddComponent<platform::CharacterController>();
  engine.RunFrames(2);
  EXPECT_FALSE(guard->GroundChecking());
  controller->Move({0, -0.5f, 0});
  ASSERT_TRUE(controller->isGrounded());
  EXPECT_TRUE(guard->GroundChecking());
}

}  // namespace
