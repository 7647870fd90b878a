// The first-person controller: look input turns the rig and tips its camera with an ease in
// scaled time, recoil and camera tilt fade, the scope drifts, and the body walks and jumps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/kits/FirstPerson.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace {

using platform::Camera;
using platform::FPSController;
using platform::Quat;
using platform::SceneObject;
using platform::Vec3;

// The player's rig at the origin with its view camera at eye height and the weapon camera
// beside it.
class FPSControllerTest : public ::testing::Test {
 protected:
  // Configure runs after the rig and both cameras exist but before loading finishes, so a derived
  // fixture can still add scenery or components. The single frame at the end means tests start
  // with a controller that has already run once.
  void SetUp() override {
    platform::Scene& s = engine.NewScene("Test");
    s.BeginLoading();
    rig = s.CreateObject("Player");
    motor = rig->AddComponent<FPSController>();
    SceneObject* eye = s.CreateObject("Camera", &rig->transform());
    eye->transform().SetLocalPosition({0, 1.6f, 0});
    view = eye->AddComponent<Camera>();
    weapon = s.CreateObject("WeaponCamera", &eye->transform())->AddComponent<Camera>();
    motor->viewCamera = view;
    motor->weaponCamera = weapon;
    Configure(s);
    s.FinishLoading();
    engine.RunFrame();
  }
  virtual void Configure(platform::Scene&) {}

  // The input is handed over again before each frame, so three frames of 1000 ask for three times
  // the turn. Once given, a request stays in the target: later frames without input go on easing
  // toward it.
  void Look(float x, float y, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      motor->SetLookInput(x, y);
      engine.RunFrame();
    }
  }
  // Where the view points: heading about the vertical and elevation above the horizon.
  float Heading() const {
    // Zero is along +z and +x is 90. The result lies between -180 and 180, so a yaw of 350 would
    // read as -10.
    const Vec3 f = view->transform().forward();
    return std::atan2(f.x, f.z) * platform::kRadToDeg;
  }
  float Elevation() const {
    const Vec3 f = view->transform().forward();
    // Rounding can leave a unit vector's y slightly beyond 1, where asin returns NaN; the clamp
    // prevents that.
    return std::asin(std::clamp(f.y, -1.0f, 1.0f)) * platform::kRadToDeg;
  }
  float Roll() const {
    const float z = view->transform().localEulerAngles().z;
    // An angle above 180 is read as a negative one, so 350 becomes -10 and small rolls either way
    // stay near zero.
    return z > 180 ? z - 360 : z;
  }

  // GoogleTest builds a new fixture for every test, so no view, kick or random state carries over.
  // The pointers below stay null until SetUp fills them.
  platform::Engine engine;
  SceneObject* rig = nullptr;
  FPSController* motor = nullptr;
  Camera* view = nullptr;
  Camera* weapon = nullptr;
};

TEST_F(FPSControllerTest, LookInputEasesTheViewTowardItsTarget) {
  // 100 units x 0.15 degrees: a target of 15 degrees, a third of the way (0.35) a frame.
  Look(100, 0);
  EXPECT_NEAR(motor->yaw(), 15 * 0.35f, 1e-3f);
  EXPECT_NEAR(motor->viewChange().y, 15 * 0.35f, 1e-3f);
  engine.RunFrame();
  // Each frame leaves 0.65 of the remaining distance, so two leave 0.4225 and the yaw has covered
  // about 8.66 of the 15 degrees.
  EXPECT_NEAR(motor->yaw(), 15 * (1 - 0.65f * 0.65f), 1e-3f);
  engine.RunFrames(60);
  EXPECT_NEAR(motor->yaw(), 15, 1e-3f);
  EXPECT_NEAR(motor->viewChange().y, 0, 1e-4f);
  // The yaw turns the rig; the camera only pitches inside it.
  EXPECT_NEAR(rig->transform().eulerAngles().y, 15, 1e-2f);
  EXPECT_NEAR(Heading(), 15, 1e-2f);

  Look(0, 100);
  engine.RunFrames(60);
  EXPECT_NEAR(motor->pitch(), 15, 1e-3f);
  EXPECT_NEAR(Elevation(), 15, 1e-2f) << "input up looks up";
  EXPECT_NEAR(rig->transform().up().y, 1, 1e-5f) << "the body stays upright";
}

TEST_F(FPSControllerTest, TheRiflesMultipliersScaleEachAxis) {
  motor->sensitivityXMult = 0.5f;
  motor->sensitivityYMult = 2;
  Look(20, -10);
  engine.RunFrames(60);
  EXPECT_NEAR(motor->yaw(), 20 * 0.15f * 0.5f, 1e-3f);
  EXPECT_NEAR(motor->pitch(), -10 * 0.15f * 2, 1e-3f);
}

TEST_F(FPSControllerTest, PitchStopsAtItsLimits) {
  // Each frame asks for 150 degrees, far past the limit of 80.
  Look(0, 1000, 3);
  engine.RunFrames(60);
  EXPECT_NEAR(motor->pitch(), 80, 1e-3f);
  EXPECT_NEAR(Elevation(), 80, 1e-2f);
  Look(0, -5000);
  engine.RunFrames(60);
  EXPECT_NEAR(motor->pitch(), -80, 1e-3f);
  // A kick adds to the elevation shown: -80 + 30 gives -50. It has to be set just before the frame
  // because it fades with every frame that runs.
  motor->kick = 30;
  engine.RunFrame();
  EXPECT_NEAR(Elevation(), -50, 1e-2f);
  motor->kick = 0;
  // One frame of 150 degrees from -80 would only reach 70, so it takes two to meet the upper limit
  // again.
  Look(0, 1000, 2);
  engine.RunFrames(60);
  motor->kick = 30;
  engine.RunFrame();
  EXPECT_NEAR(Elevation(), 80, 1e-2f) << "recoil does not tip the view past the limit";
}

TEST_F(FPSControllerTest, BeyondAFullTurnTheYawWrapsWithoutSpinningBack) {
  motor->SetView(350, 0);
  Look(200, 0);  // 30 degrees more: 380, which is 20
  // The first eased step is 30 x 0.35 = 10.5 degrees, just under the bound. If the wrap leaked
  // into the change, it would show as a jump of hundreds of degrees.
  EXPECT_LT(std::fabs(motor->viewChange().y), 11) << "no 360-degree jump in the change";
  engine.RunFrames(60);
  EXPECT_NEAR(motor->yaw(), 20, 1e-3f);
  EXPECT_NEAR(Heading(), 20, 1e-2f);
  Look(-3000, 0);  // 450 degrees left of 20: -430, which is -70
  engine.RunFrames(120);
  EXPECT_NEAR(motor->yaw(), -70, 1e-3f);
  EXPECT_NEAR(Heading(), -70, 1e-2f);
}

TEST_F(FPSControllerTest, SlowMotionBarelyTurnsAndAPauseHoldsEverything) {
  engine.time().SetTimeScale(0.04f);
  Look(100, 0);
  const float slow = motor->yaw();
  EXPECT_GT(slow, 0);
  EXPECT_LT(slow, 15 * 0.35f / 10) << "a tenth of a normal frame's turn at most";

  motor->SetView(0, 0);
  engine.time().SetTimeScale(0);
  motor->kick = 10;
  motor->cameraTiltOffset = {0, 0, 20};
  // Taken with the kick and tilt already set but before a paused frame runs, so the later
  // comparison shows that neither reaches the camera during the pause.
  const Quat cameraBefore = view->transform().rotation();
  Look(100, 100, 30);
  EXPECT_FLOAT_EQ(motor->yaw(), 0);
  EXPECT_FLOAT_EQ(motor->pitch(), 0);
  EXPECT_FLOAT_EQ(motor->kick, 10);
  EXPECT_FLOAT_EQ(motor->cameraTiltOffset.z, 20);
  EXPECT_EQ(view->transform().rotation(), cameraBefore);
  EXPECT_EQ(motor->viewChange(), Vec3{});

  // A drag on the pause screen is not kept for later.
  engine.time().SetTimeScale(1);
  motor->kick = 0;
  engine.RunFrames(60);
  // Had the drag been kept, 30 frames of 15 degrees would add up to 450, which wraps to a yaw of
  // 90.
  EXPECT_NEAR(motor->yaw(), 0, 1e-4f);
}

TEST_F(FPSControllerTest, KickTipsTheViewUpAndLosesATwentiethEveryFrame) {
  motor->kick = 10;
  engine.RunFrame();
  EXPECT_NEAR(Elevation(), 10, 1e-2f) << "the kick shows in full in its first frame";
  EXPECT_NEAR(motor->viewChange().x, -10, 1e-2f) << "Euler change: upward is negative";
  // The view is posed with the kick first and the fade comes after. That is why, ten frames in,
  // the kick has faded ten times but the elevation shows only nine fades.
  EXPECT_FLOAT_EQ(motor->kick, 9.5f);
  engine.RunFrames(9);
  EXPECT_NEAR(motor->kick, 10 * std::pow(0.95f, 10), 1e-4f);
  EXPECT_NEAR(Elevation(), 10 * std::pow(0.95f, 9), 1e-2f);

  // Per frame, not per second: slow motion does not slow the recoil's fade.
  engine.time().SetTimeScale(0.1f);
  const float before = motor->kick;
  engine.RunFrame();
  EXPECT_NEAR(motor->kick, before * 0.95f, 1e-5f);
  engine.time().SetTimeScale(1);
  engine.RunFrames(300);
  EXPECT_NEAR(Elevation(), 0, 1e-2f);
  EXPECT_NEAR(motor->pitch(), 0, 1e-4f) << "the kick never moved the aim itself";
}

TEST_F(FPSControllerTest, CameraTiltShowsThenEasesBackToZero) {
  motor->cameraTiltOffset = {0, 0, 20};
  engine.RunFrame();
  EXPECT_NEAR(Roll(), 20, 1e-2f);
  EXPECT_LT(motor->cameraTiltOffset.z, 20);
  engine.RunFrame();
  EXPECT_LT(Roll(), 20);
  EXPECT_GT(Roll(), 0);
  engine.RunFrames(180);
  EXPECT_NEAR(Roll(), 0, 1e-2f);
  EXPECT_NEAR(Heading(), 0, 1e-3f) << "tilt never turns the aim";
}

TEST_F(FPSControllerTest, TheScopeDriftsALittleAndOnlyItDrawsRandomNumbers) {
  engine.RunFrames(30);
  // A new generator with the engine's seed gives the same first number only if the frames so far
  // have drawn none.
  platform::Random fresh(engine.seed());
  EXPECT_FLOAT_EQ(engine.random().Value(), fresh.Value())
      << "a steady view leaves the game's random draws alone";

  motor->scopeNoise = true;
  float furthest = 0;
  for (int i = 0; i < 300; ++i) {
    engine.RunFrame();
    // Yaw and pitch are both zero here, so any heading or elevation is drift alone.
    furthest = std::max({furthest, std::fabs(Heading()), std::fabs(Elevation())});
  }
  EXPECT_GT(furthest, 0.01f);
  EXPECT_LT(furthest, 0.5f);
  EXPECT_FLOAT_EQ(motor->yaw(), 0) << "the drift is not the aim";

  motor->scopeNoise = false;
  engine.RunFrames(120);
  EXPECT_NEAR(Heading(), 0, 1e-3f);
  EXPECT_NEAR(Elevation(), 0, 1e-3f);
}

TEST_F(FPSControllerTest, LookAtAndSetViewPointTheViewAtOnce) {
  // The eye is at height 1.6, so the direction is (10, 10, 10): heading 45 and elevation about
  // 35.3. No frame runs before the checks, so the view must turn within the call.
  motor->LookAt({10, 1.6f + 10, 10});
  EXPECT_NEAR(Heading(), 45, 1e-2f);
  EXPECT_NEAR(Elevation(), std::atan(1 / std::sqrt(2.0f)) * platform::kRadToDeg, 1e-2f);
  engine.RunFrame();
  EXPECT_NEAR(Heading(), 45, 1e-2f) << "it stays there";
  EXPECT_NEAR(motor->viewChange().y, 0, 1e-4f) << "a set view is no motion for the sway";
  motor->SetView(-90, 200);
  EXPECT_NEAR(Heading(), -90, 1e-2f);
  EXPECT_FLOAT_EQ(motor->pitch(), 80);
}

TEST_F(FPSControllerTest, AHeadingGivenToTheRigByOtherCodeIsKept) {
  // This bypasses the controller, which has to adopt the rig's new heading as its yaw. Later input
  // then builds on it: -90 + 15 = -75.
  rig->transform().LookAt({-10, 0, 0});  // a level's start turn
  engine.RunFrames(5);
  EXPECT_NEAR(Heading(), -90, 1e-2f);
  EXPECT_NEAR(motor->yaw(), -90, 1e-2f);
  EXPECT_NEAR(motor->viewChange().y, 0, 1e-4f);
  Look(100, 0);
  engine.RunFrames(60);
  EXPECT_NEAR(Heading(), -75, 1e-2f);
}

TEST_F(FPSControllerTest, AStartPoseLookingDownHandsItsPitchToTheCamera) {
  // A positive Euler x tips downward, so 15 here becomes a pitch of -15 when it moves from the rig
  // to the camera.
  rig->transform().SetRotation(platform::Quat::Euler(15, 40, 0));  // a level's player rotation
  engine.RunFrames(5);
  EXPECT_NEAR(Heading(), 40, 1e-2f);
  EXPECT_NEAR(Elevation(), -15, 1e-2f);
  EXPECT_NEAR(motor->pitch(), -15, 1e-2f);
  const float rigPitch = rig->transform().localEulerAngles().x;
  EXPECT_NEAR(rigPitch > 180 ? rigPitch - 360 : rigPitch, 0, 1e-2f);  // the body stands level
}

TEST_F(FPSControllerTest, ShowWeaponViewSwitchesTheWeaponCamera) {
  motor->ShowWeaponView(false);
  EXPECT_FALSE(weapon->enabled());
  EXPECT_TRUE(view->enabled());
  EXPECT_TRUE(motor->CallMethod("ShowWeaponView", true));
  EXPECT_TRUE(weapon->enabled());
  motor->weaponCamera.Reset();
  motor->ShowWeaponView(false);  // nothing to switch
}

TEST_F(FPSControllerTest, WithoutACharacterControllerTheRigGlidesAlongItsHeading) {
  motor->moveInput = {0, 0, 1};
  engine.RunFrames(60);
  EXPECT_TRUE(platform::Approximately(rig->transform().position(), {0, 0, 3}, 1e-3f));
  EXPECT_TRUE(platform::Approximately(motor->velocity(), {0, 0, 3}));

  motor->SetView(90, 0);
  motor->moveInput = {1, 0, 1};  // a diagonal is no faster
  motor->runMultiplier = 1.4f;
  engine.RunFrames(60);
  const float side = 4.2f / std::sqrt(2.0f);
  // Facing +x, forward adds to x and right subtracts from z. At 3 x 1.4 = 4.2 a second, each axis
  // gets about 2.97.
  EXPECT_TRUE(platform::Approximately(rig->transform().position(), {side, 0, 3 - side}, 1e-3f));
  EXPECT_NEAR(motor->velocity().Length(), 4.2f, 1e-3f);

  engine.time().SetTimeScale(0);
  engine.RunFrames(10);
  // The move input is still held, so the zero comes from the pause.
  EXPECT_EQ(motor->velocity(), Vec3{}) << "paused";
}

// The rig standing on a floor with a character controller.
class FPSControllerBodyTest : public FPSControllerTest {
  // The floor is one unit thick and centred at -0.5, which puts its top at y = 0.
  void Configure(platform::Scene& s) override {
    SceneObject* floor = s.CreateObject("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<platform::BoxCollider>()->size = {100, 1, 100};
    rig->transform().SetPosition({0, 0.95f, 0});
    body = rig->AddComponent<platform::CharacterController>();
  }

 protected:
  platform::CharacterController* body = nullptr;
};

TEST_F(FPSControllerBodyTest, TheBodyWalksOnTheFloorAndJumps) {
  // The body gets half a second to settle, and its resting height then serves as the baseline for
  // the walk and the jump.
  engine.RunFrames(30);
  ASSERT_TRUE(body->isGrounded());
  const float standing = rig->transform().position().y;
  motor->moveInput = {0, 0, 1};
  engine.RunFrames(60);
  EXPECT_NEAR(rig->transform().position().z, 3, 0.1f);
  EXPECT_NEAR(rig->transform().position().y, standing, 0.05f);
  EXPECT_NEAR(motor->velocity().z, 3, 0.1f);

  motor->moveInput = {};
  motor->jumpInput = true;
  engine.RunFrame();
  // Released after one frame so that the input is not still asking for a jump when the body lands.
  motor->jumpInput = false;
  float highest = standing;
  // At 4 m/s the flight lasts roughly 0.8 seconds, about 49 frames, so 120 cover the peak and the
  // landing.
  for (int i = 0; i < 120; ++i) {
    engine.RunFrame();
    highest = std::max(highest, rig->transform().position().y);
  }
  // v^2 / 2g with 4 m/s: about 0.8 m.
  EXPECT_NEAR(highest - standing, 0.8f, 0.15f);
  EXPECT_TRUE(body->isGrounded());
  EXPECT_NEAR(rig->transform().position().y, standing, 0.05f);
}

}  // namespace
