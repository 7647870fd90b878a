// The small helpers of the bullet camera and the menus: following, facing, spinning,
// orbiting, and the scene's score.

#include "platform/kits/Utilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "support/RunFor.h"

namespace {

using platform::AutoRotate;
using platform::CameraOrbit;
using platform::FollowTarget;
using platform::LookAtTarget;
using platform::Quat;
using platform::SceneObject;
using platform::ScoreKeeper;
using platform::Vec3;
using support::RunFor;

void ExpectNear(const Vec3& got, const Vec3& want, float tolerance = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

// A scene with a target and a mover, driven at a chosen frame length.
class UtilityScene {
 public:
  // The scene is left in its loading state, so a test can add components and fill in their fields
  // first and end loading with Start(). Each frame then lasts exactly `step` seconds by the manual
  // clock, which is what lets the tests below expect exact angles and distances.
  explicit UtilityScene(double step = 1.0 / 60)
      : engine(std::make_unique<platform::ManualClock>(step)) {
    platform::Scene& s = engine.NewScene("Test");
    s.BeginLoading();
    target = s.CreateObject("Target");
    mover = s.CreateObject("Mover");
  }
  template <class T>
  T* Add() {
    return mover->AddComponent<T>();
  }
  void Start() { engine.scene().FinishLoading(); }
  void SetTimeScale(float scale) { engine.time().SetTimeScale(scale); }

  platform::Engine engine;
  SceneObject* target = nullptr;
  SceneObject* mover = nullptr;
};

TEST(FollowTargetTest, SnapsOrEasesToTheTargetAndItsOffset) {
  struct Case {
    float smoothTime;
    bool offsetInTargetSpace;
    Vec3 goal;  // target at (10, 0, 0) turned 90 degrees right, offset (0, 1, -2)
  };
  // The target's quarter turn to the right carries its forward from +z to +x. The offset (0, 1,
  // -2) taken in world space gives (10, 1, -2). Taken in the target's space it becomes (-2, 1, 0),
  // so the goal is (8, 1, 0), two metres behind the target's back.
  for (const Case& c :
       {Case{0, false, {10, 1, -2}}, Case{0, true, {8, 1, 0}}, Case{0.25f, false, {10, 1, -2}}}) {
    SCOPED_TRACE(c.smoothTime);
    UtilityScene w;
    auto* follow = w.Add<FollowTarget>();
    follow->target = w.target;
    follow->offset = {0, 1, -2};
    follow->offsetInTargetSpace = c.offsetInTargetSpace;
    follow->smoothTime = c.smoothTime;
    w.target->transform().SetPositionAndRotation({10, 0, 0}, Quat::Euler(0, 90, 0));
    w.Start();
    w.engine.RunFrame();
    const float gap = Vec3::Distance(w.mover->transform().position(), c.goal);
    if (c.smoothTime == 0) {
      EXPECT_LT(gap, 1e-3f) << "snaps in one frame";
    } else {
      // The mover starts at the origin, about 10.2 from the goal. Easing with a 0.25 s time
      // constant closes 1 - exp(-(1/60)/0.25), about 6%, in the first frame, so far more than 1 is
      // left. The three seconds that follow are twelve time constants, which bring the gap well
      // under the 1e-3 tolerance.
      EXPECT_GT(gap, 1.0f) << "only part of the way after one frame";
      RunFor(w.engine, 3);
      ExpectNear(w.mover->transform().position(), c.goal);
    }
  }
}

TEST(FollowTargetTest, EasingDoesNotDependOnTheFrameRate) {
  Vec3 reached[2];
  // The same half second is cut into 30 short frames or 10 long ones. Moving a fixed share of the
  // gap per frame would take the first mover much further, so the share has to be worked out from
  // the frame's length.
  const double steps[2] = {1.0 / 60, 1.0 / 20};
  for (int i = 0; i < 2; ++i) {
    UtilityScene w(steps[i]);
    auto* follow = w.Add<FollowTarget>();
    follow->target = w.target;
    follow->smoothTime = 0.5f;
    w.target->transform().SetPosition({6, 0, 0});
    w.Start();
    RunFor(w.engine, 0.5);
    reached[i] = w.mover->transform().position();
  }
  // Half a second is exactly one time constant here, so x should reach 6 * (1 - 1/e), about 3.79.
  EXPECT_NEAR(reached[0].x, 6 * (1 - std::exp(-1.0f)), 0.05f) << "63% of the gap per time constant";
  ExpectNear(reached[0], reached[1], 1e-3f);
}

TEST(FollowTargetTest, PausedHoldsUnlessItRunsInRealTime) {
  for (bool realTime : {false, true}) {
    SCOPED_TRACE(realTime);
    UtilityScene w;
    auto* follow = w.Add<FollowTarget>();
    follow->target = w.target;
    follow->smoothTime = 0.1f;
    follow->followRotation = true;
    follow->ignoreTimeScale = realTime;
    // The first frame runs with both objects at the origin, and the target moves only after time
    // has stopped. Whatever the mover does from then on therefore comes from paused time alone.
    // Two real seconds are twenty time constants of 0.1 s, enough to arrive in both position and
    // rotation.
    w.Start();
    w.engine.RunFrame();
    w.SetTimeScale(0);
    w.target->transform().SetPositionAndRotation({0, 0, 5}, Quat::Euler(0, 45, 0));
    RunFor(w.engine, 2);
    if (realTime) {
      ExpectNear(w.mover->transform().position(), {0, 0, 5});
      EXPECT_LT(Quat::Angle(w.mover->transform().rotation(), Quat::Euler(0, 45, 0)), 0.1f);
    } else {
      ExpectNear(w.mover->transform().position(), {0, 0, 0});
      EXPECT_LT(Quat::Angle(w.mover->transform().rotation(), Quat()), 1e-3f);
    }
  }
}

TEST(LookAtTargetTest, FacesTheTargetAtOnceOrByDegrees) {
  for (float damping : {0.0f, 0.3f}) {
    SCOPED_TRACE(damping);
    UtilityScene w;
    auto* look = w.Add<LookAtTarget>();
    look->target = w.target;
    look->damping = damping;
    w.mover->transform().SetPosition({1, 2, 3});
    w.target->transform().SetPosition({-4, 0, 8});
    // The direction is (-5, -2, 5) normalized. The mover starts out facing +z, about 47 degrees
    // away from it, which leaves plenty of room for the 5 degree check after one damped frame.
    const Vec3 toward = (Vec3{-4, 0, 8} - Vec3{1, 2, 3}).Normalized();
    w.Start();
    w.engine.RunFrame();
    const float angle = Vec3::Angle(w.mover->transform().forward(), toward);
    if (damping == 0) {
      EXPECT_LT(angle, 0.1f);
    } else {
      EXPECT_GT(angle, 5.0f) << "turns only part of the way in one frame";
      RunFor(w.engine, 3);
      EXPECT_LT(Vec3::Angle(w.mover->transform().forward(), toward), 0.1f);
    }
    EXPECT_LT(w.mover->transform().right().y, 1e-3f) << "stays upright";
  }
}

TEST(AutoRotateTest, TurnsByItsRateInScaledOrRealTime) {
  struct Case {
    float timeScale;
    bool realTime;
    float degrees;  // after one second
  };
  // The expected angle is 90 degrees per second times the time scale, for one second: 45 at half
  // speed and 0 when paused. The last case is paused too but runs in real time, so it still makes
  // the full 90.
  for (const Case& c :
       {Case{1, false, 90}, Case{0.5f, false, 45}, Case{0, false, 0}, Case{0, true, 90}}) {
    SCOPED_TRACE(c.timeScale);
    UtilityScene w;
    auto* spin = w.Add<AutoRotate>();
    spin->degreesPerSecond = {0, 90, 0};
    spin->ignoreTimeScale = c.realTime;
    w.Start();
    // The scale is set before any frame has run, so the whole second passes at that speed.
    w.SetTimeScale(c.timeScale);
    RunFor(w.engine, 1);
    // A full-speed frame turns 90 / 60 = 1.5 degrees and a half-speed one 0.75, so a tolerance of
    // 0.5 still notices one frame too many or too few.
    EXPECT_NEAR(Quat::Angle(w.mover->transform().rotation(), Quat()), c.degrees, 0.5f);
    // Turning about the up axis keeps the object level: its forward stays flat.
    EXPECT_NEAR(w.mover->transform().forward().y, 0, 1e-3f);
  }
}

TEST(AutoRotateTest, WorldSpaceTurnsAboutTheWorldAxis) {
  for (bool world : {false, true}) {
    SCOPED_TRACE(world);
    UtilityScene w;
    auto* spin = w.Add<AutoRotate>();
    spin->degreesPerSecond = {0, 90, 0};
    spin->worldSpace = world;
    w.mover->transform().SetRotation(Quat::Euler(0, 0, 90));  // rolled on its side
    w.Start();
    // One second is a quarter turn. About the object's own up axis, which the roll has laid along
    // the world's x, forward swings from +z to straight up or down and |y| comes close to 1. About
    // the world's up axis it swings from +z to +x and y stays 0. The absolute value below makes
    // the direction of the tip irrelevant.
    RunFor(w.engine, 1);
    // About its own (sideways) up axis the forward tips off the level; about the world's
    // up axis it stays flat.
    const float forwardUp = std::abs(w.mover->transform().forward().y);
    if (world)
      EXPECT_LT(forwardUp, 0.02f);
    else
      EXPECT_GT(forwardUp, 0.9f);
  }
}

TEST(CameraOrbitTest, SitsOnTheSphereLookingAtTheTargetAndClampsPitch) {
  UtilityScene w;
  auto* orbit = w.Add<CameraOrbit>();
  orbit->target = w.target;
  orbit->distance = 10;
  orbit->pitch = 30;
  w.target->transform().SetPosition({1, 0, 0});
  w.Start();
  w.engine.RunFrame();
  // At pitch 30 and distance 10 the camera is 10 * sin 30 = 5 above the target and 10 * cos 30 =
  // 8.660 behind it, along -z as the yaw is still 0. The target's own x of 1 is added on top.
  ExpectNear(w.mover->transform().position(), {1, 5, -8.660f});
  EXPECT_LT(Vec3::Angle(w.mover->transform().forward(), (Vec3{1, 0, 0} - Vec3{1, 5, -8.660f})),
            0.1f);

  // The pitch would be 30 + 100 = 130 but stops at 80. With the yaw at 90 the camera sits on the
  // target's -x side, 10 * cos 80 = 1.7365 away and 10 * sin 80 = 9.848 up. No frame runs before
  // the check, so Orbit has to place the camera itself.
  orbit->Orbit(90, 100);
  EXPECT_FLOAT_EQ(orbit->pitch, 80) << "held at its upper limit";
  ExpectNear(w.mover->transform().position(), Vec3{1, 0, 0} + Vec3{-1.7365f, 9.848f, 0});
  orbit->Orbit(0, -500);
  EXPECT_FLOAT_EQ(orbit->pitch, -80);
}

TEST(CameraOrbitTest, AutoSpeedTurnsTheYawInScaledOrRealTime) {
  for (bool realTime : {false, true}) {
    SCOPED_TRACE(realTime);
    UtilityScene w;
    auto* orbit = w.Add<CameraOrbit>();
    orbit->target = w.target;
    orbit->autoSpeed = 30;
    orbit->ignoreTimeScale = realTime;
    w.Start();
    w.SetTimeScale(0.5f);
    RunFor(w.engine, 2);
    // Two seconds at 30 degrees per second make 60 in real time, or 30 at half speed.
    EXPECT_NEAR(orbit->yaw, realTime ? 60 : 30, 0.5f);
    // The test leaves `distance` alone, so 5 is its default. Turning must not change how far the
    // camera is from the target at the origin.
    EXPECT_NEAR(Vec3::Distance(w.mover->transform().position(), {0, 0, 0}), 5, 1e-3f);
  }
}

TEST(ScoreKeeperTest, AddsByNameAndIsFoundInItsScene) {
  UtilityScene w;
  EXPECT_EQ(ScoreKeeper::Find(w.engine.scene()), nullptr);
  auto* keeper = w.Add<ScoreKeeper>();
  w.Start();
  EXPECT_EQ(ScoreKeeper::Find(w.engine.scene()), keeper);
  // Methods are called by name here, with an int and then a float argument, and both must end up
  // in the same score.
  EXPECT_TRUE(keeper->CallMethod("AddScore", 40));
  EXPECT_TRUE(keeper->CallMethod("AddScore", 5.0f));
  EXPECT_EQ(keeper->score, 45);
  EXPECT_TRUE(keeper->CallMethod("ResetScore"));
  EXPECT_EQ(keeper->score, 0);

  // A second engine with no keeper in its scene shows that Find looks in the scene it is given and
  // not in something shared by the whole program.
  platform::Engine other(std::make_unique<platform::ManualClock>(1.0 / 60));
  other.NewScene("Other");
  EXPECT_EQ(ScoreKeeper::Find(other.scene()), nullptr) << "each scene keeps its own";
}

}  // namespace
