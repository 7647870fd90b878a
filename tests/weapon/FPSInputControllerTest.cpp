// Aiming by dragging a finger on the right-hand pad, and the desktop keys and wheel that reach
// the rifle through the weapon holder.

#include "weapon/FPSInputController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "level/UIController.h"
#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "weapon/Gun.h"

namespace {

using platform::AnimationClip;
using platform::Key;
using platform::SceneObject;
using platform::WrapMode;

// The rig as the gameplay scene has it: controller, weapon holder and this component on the
// player, two rifles under the camera. The screen is 1280 x 720; the pad is its right half.
class AimingInput : public ::testing::Test {
 protected:
  // Play counts as started before any frame runs, since drags are ignored until then. The weapon
  // list is filled before loading finishes, as a loaded scene would have it.
  void SetUp() override {
    UIController::gamestart = true;
    platform::Scene& s = engine.NewScene("Gameplay", 1);
    s.BeginLoading();
    SceneObject* player = s.CreateObject("Player");
    motor = player->AddComponent<platform::FPSController>();
    holder = player->AddComponent<platform::WeaponHolder>();
    controller = player->AddComponent<FPSInputController>();
    SceneObject* view = s.CreateObject("Camera", &player->transform());
    auto* camera = view->AddComponent<platform::Camera>();
    holder->camera = camera;
    gun = MakeRifle("Rifle", view);
    spare = MakeRifle("Spare", view);
    holder->weapons = {gun, spare};
    s.FinishLoading();
    engine.RunFrames(20);
  }
  // The flag is static, so a test that left it set would start play for the tests after it.
  void TearDown() override { UIController::gamestart = false; }

  Gun* MakeRifle(const std::string& name, SceneObject* parent) {
    SceneObject* o = engine.scene().CreateObject(name, &parent->transform());
    auto* anim = o->AddComponent<platform::Animation>();
    // The clip names match the rifle's default poses, so its bolt and reload can run. There is no
    // Shoot clip, and these tests fire without one.
    anim->clips = {std::make_shared<AnimationClip>("Idle", 1.0f, WrapMode::kLoop),
                   std::make_shared<AnimationClip>("Reload", 1.0f, WrapMode::kOnce),
                   std::make_shared<AnimationClip>("Bolt", 1.0f, WrapMode::kOnce)};
    anim->clip = anim->clips[0];
    auto* g = o->AddComponent<Gun>();
    // Five steps give IndexZoom the range 0 to 4, which the scroll wheel test relies on for its
    // limits.
    g->ZoomFOVLists = {40, 30, 20, 10, 5};
    return g;
  }

  // One frame with whatever was fed since the last one.
  void Frame() { engine.RunFrame(); }

  platform::Engine engine;
  platform::InputSystem inputSystem{engine};
  platform::Input& in = inputSystem.input();
  platform::FPSController* motor = nullptr;
  platform::WeaponHolder* holder = nullptr;
  FPSInputController* controller = nullptr;
  Gun* gun = nullptr;
  Gun* spare = nullptr;
};

TEST_F(AimingInput, TakesTheControllerAndHolderBesideIt) {
  // SetUp assigns neither reference, so the component must have found both on its own object.
  EXPECT_EQ(controller->FPSmotor.get(), motor);
  EXPECT_EQ(controller->gunHanddle.get(), holder);
  EXPECT_EQ(holder->current(), gun);
}

// Each round puts a finger down, moves it once, holds it still and lifts it. With sensitivities 2
// and 0.5, a move of (10, -4) pixels reads as (20, -2).
TEST_F(AimingInput, DragOnThePadIsTheFingersMovementTimesTheSensitivity) {
  struct Case {
    float sensX, sensY, dx, dy, wantX, wantY;
  } cases[] = {
      {1, 1, 10, -4, 10, -4},
      {2, 0.5f, 10, -4, 20, -2},
      {0, 0, 10, -4, 0, 0},  // the slider at zero: the view does not turn
  };
  // The id starts away from 0, the value mouseTouchId has before it tracks a finger, and changes
  // each round, so a stale id cannot pass the check.
  int finger = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sensX << " x " << c.sensY);
    controller->sensitivityX = c.sensX;
    controller->sensitivityY = c.sensY;
    in.TouchBegin(finger, 900, 300);
    Frame();
    EXPECT_TRUE(controller->canGetXY);
    EXPECT_EQ(controller->mouseTouchId, finger);
    EXPECT_TRUE(controller->RightTouchPadHeld());
    // The frame in which the finger lands has no earlier position to measure from, so the look
    // must not jump.
    EXPECT_FLOAT_EQ(controller->MouseX, 0);
    in.TouchMove(finger, 900 + c.dx, 300 + c.dy);
    Frame();
    EXPECT_FLOAT_EQ(controller->MouseX, c.wantX);
    EXPECT_FLOAT_EQ(controller->MouseY, c.wantY);
    Frame();
    EXPECT_FLOAT_EQ(controller->MouseX, 0) << "a still finger does not turn";
    // The pad has to be let go before the next round, because a held pad keeps the finger it
    // already tracks.
    in.TouchEnd(finger, 900 + c.dx, 300 + c.dy);
    Frame();
    Frame();
    EXPECT_FALSE(controller->canGetXY);
    ++finger;
  }
}

TEST_F(AimingInput, FingersThatCameDownOffThePadDoNotAim) {
  // The button is given in fractions of the screen. At 1280 x 720 it spans x from 1088 to 1280 and
  // y from 0 to 216, so finger 2 lands on it and is still over it at (1150, 150).
  in.SetTouchPad({"FireButton", 0.85f, 0.0f, 1.0f, 0.3f});
  in.TouchBegin(1, 100, 300);   // left half
  in.TouchBegin(2, 1200, 100);  // on the fire button over the pad
  Frame();
  // A finger belongs to the place where it came down, so sliding onto the pad later does not make
  // it an aiming finger.
  in.TouchMove(1, 900, 300);  // dragged over onto the pad
  in.TouchMove(2, 1150, 150);
  Frame();
  EXPECT_FALSE(controller->RightTouchPadHeld());
  EXPECT_FALSE(controller->canGetXY);
  EXPECT_FLOAT_EQ(controller->MouseX, 0);
  EXPECT_FLOAT_EQ(controller->MouseY, 0);
}

// Finger 2 moves by (50, 20) in the same frame as finger 1 moves by (5, 0). Only the first
// finger's movement may show, neither the second's nor the sum.
TEST_F(AimingInput, AnotherFingerDoesNotTakeOverTheDrag) {
  in.TouchBegin(1, 800, 300);
  Frame();
  in.TouchBegin(2, 1000, 300);
  Frame();
  in.TouchMove(1, 805, 300);
  in.TouchMove(2, 1050, 320);
  Frame();
  EXPECT_EQ(controller->mouseTouchId, 1);
  EXPECT_FLOAT_EQ(controller->MouseX, 5);
  EXPECT_FLOAT_EQ(controller->MouseY, 0);
}

TEST_F(AimingInput, LiftingTheTrackedFingerKeepsTheLastLookUntilThePadIsLetGo) {
  in.TouchBegin(1, 800, 300);
  in.TouchBegin(2, 1000, 300);
  Frame();
  // The move and the lift fall in one frame and are counted together: from (800, 300) to (810,
  // 302) gives a look of (10, 2).
  in.TouchMove(1, 807, 301);
  in.TouchEnd(1, 810, 302);  // moves as it lifts
  Frame();
  EXPECT_FLOAT_EQ(controller->MouseX, 10);
  EXPECT_FLOAT_EQ(controller->MouseY, 2);
  // Finger 2 does not inherit the drag. Its 50 pixels are ignored, and the last look value stays
  // in force while it holds the pad.
  in.TouchMove(2, 1050, 300);
  Frame();
  EXPECT_FLOAT_EQ(controller->MouseX, 10) << "finger 2 still holds the pad";
  Frame();
  EXPECT_FLOAT_EQ(controller->MouseX, 10);
  in.TouchEnd(2, 1050, 300);
  Frame();
  EXPECT_FALSE(controller->canGetXY);
  EXPECT_FLOAT_EQ(controller->MouseX, 0) << "letting the pad go stops the turn at once";
  EXPECT_FLOAT_EQ(controller->MouseY, 0);
}

// Finger 7 lands before play starts, so its landing is never taken up. Once play starts the pad
// counts as held, yet the tracked id is still 0 and no finger has that id.
TEST_F(AimingInput, TrackingWithoutAFreshFingerKeepsTheOldIdAndStandsStill) {
  UIController::gamestart = false;
  in.TouchBegin(7, 900, 300);
  Frame();
  UIController::gamestart = true;
  in.TouchMove(7, 950, 300);
  Frame();
  EXPECT_TRUE(controller->canGetXY);
  EXPECT_EQ(controller->mouseTouchId, 0);
  EXPECT_FLOAT_EQ(controller->MouseX, 0);
  // Once a finger with the old id turns up it drives the look.
  in.TouchBegin(0, 1100, 400);
  Frame();
  in.TouchMove(0, 1090, 400);
  // Finger 7 moves 40 pixels the other way in the same frame, so a result of -10 can only come
  // from finger 0.
  in.TouchMove(7, 990, 300);
  Frame();
  EXPECT_FLOAT_EQ(controller->MouseX, -10);
}

// The start-of-play check covers the drag but not the fire key. The shot uses the one chambered
// round, which takes AmmoIn from 1 to 0 and the rifle into its cooldown.
TEST_F(AimingInput, BeforeTheStartOfPlayDragsDoNothingButSpaceStillFires) {
  UIController::gamestart = false;
  in.TouchBegin(1, 900, 300);
  Frame();
  in.TouchMove(1, 960, 300);
  in.PressKey(Key::kSpace);
  Frame();
  EXPECT_FALSE(controller->canGetXY);
  EXPECT_FLOAT_EQ(controller->MouseX, 0);
  EXPECT_EQ(gun->gunState, Gun::kCooldown);
  EXPECT_EQ(gun->AmmoIn, 0);
  EXPECT_TRUE(motor->jumpInput) << "Space is the jump button too";
  in.ReleaseKey(Key::kSpace);
  Frame();
  EXPECT_FALSE(motor->jumpInput);
}

TEST_F(AimingInput, UnderAFullScreenAdNoKeyOrDragReachesTheRifle) {
  const int loaded = gun->AmmoIn;
  ASSERT_EQ(gun->gunState, Gun::kReady);
  // Holding the engine's time stands for the ad. Input still arrives and frames still run, so the
  // controller itself has to ignore both.
  engine.time().Hold();
  in.TouchBegin(1, 900, 300);
  Frame();
  in.TouchMove(1, 960, 300);
  in.PressKey(Key::kSpace);
  Frame();
  EXPECT_FLOAT_EQ(controller->MouseX, 0);
  EXPECT_EQ(gun->gunState, Gun::kReady) << "Space fired under the ad";
  EXPECT_EQ(gun->AmmoIn, loaded);
  // Key and finger are let go while time is still held, so the later press of Space is a fresh one
  // and not left over from the ad.
  in.ReleaseKey(Key::kSpace);
  in.TouchEnd(1, 960, 300);
  Frame();
  // Once the ad is gone the same keys work again.
  engine.time().Release();
  in.PressKey(Key::kSpace);
  Frame();
  EXPECT_EQ(gun->gunState, Gun::kCooldown);
  EXPECT_EQ(gun->AmmoIn, loaded - 1);
}

// One frame moves the zoom by one step at most, whatever the wheel reports: three notches down
// from step 2 give step 1. At 0 and at 4 the index stays where it is.
TEST_F(AimingInput, ScrollWheelStepsTheZoomInAndOutWithinTheList) {
  struct Case {
    int from;
    float steps;
    int want;
  } cases[] = {{0, -1, 0}, {3, -1, 2}, {0, 1, 1}, {3, 1, 4}, {4, 1, 4}, {2, 0, 2}, {2, -3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " scrolled " << c.steps);
    gun->IndexZoom = c.from;
    if (c.steps != 0) in.ScrollMouse(c.steps);
    Frame();
    EXPECT_EQ(gun->IndexZoom, c.want);
  }
}

TEST_F(AimingInput, KeysAdjustTheAimAndReachTheHolder) {
  // Each key is down for one frame, so a press counts once. V and Z come twice, C and X once,
  // which leaves a net single step on each axis.
  for (Key k : {Key::kV, Key::kV, Key::kC, Key::kX, Key::kZ, Key::kZ}) {
    in.PressKey(k);
    Frame();
    in.ReleaseKey(k);
    Frame();
  }
  EXPECT_FLOAT_EQ(gun->Offset.x, 1);
  EXPECT_FLOAT_EQ(gun->Offset.y, -1);

  in.PressKey(Key::kLeftShift);
  Frame();
  EXPECT_FLOAT_EQ(motor->runMultiplier, 1.4f);

  in.PressKey(Key::kR);
  Frame();
  EXPECT_EQ(gun->Clip, 0);
  EXPECT_EQ(gun->AmmoIn, 0);
  // The exact state is left open, since the same frame may already have moved from the reload
  // request to the reload itself.
  EXPECT_NE(gun->gunState, Gun::kReady);

  // The rifle is in the middle of its reload here, and that must not block the switch to the other
  // weapon.
  in.PressKey(Key::kQ);
  Frame();
  EXPECT_EQ(holder->current(), spare);
}

}  // namespace
