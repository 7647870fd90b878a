// The gun shop's turntable: held, it turns with the pointer; let go, it coasts and slows while
// its automatic rotation comes back; a new press stops the automatic rotation again. Presses
// come through the interface as a player's mouse makes them.

#include "weapon/DragRotateSlowDown.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/kits/Utilities.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"

namespace {

using platform::SceneObject;
using platform::Vec3;
using Axis = DragRotateSlowDown::Axis;

constexpr float kAutoRate = 30;  // degrees per second
constexpr float kPadX = 640, kPadY = 360;

// The angle between two directions, in degrees.
float AngleBetween(const Vec3& a, const Vec3& b) {
  const float c = Vec3::Dot(a.Normalized(), b.Normalized());
  return std::acos(std::fmax(-1.0f, std::fmin(1.0f, c))) * 57.29578f;
}

class TurntableTest : public ::testing::Test {
 protected:
  TurntableTest() {
    SceneObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<platform::Canvas>();
    pad = scene.CreateObject("Turntable Pad", &canvas->transform());
    auto* rect = pad->AddComponent<platform::RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0, 0};
    rect->anchoredPosition = {kPadX - 200, kPadY - 200, 0};
    rect->sizeDelta = {400, 400, 0};
    pad->AddComponent<platform::Image>();
    auto* button = pad->AddComponent<platform::Button>();

    table = scene.CreateObject("Turntable");
    spin = table->AddComponent<platform::AutoRotate>();
    spin->degreesPerSecond = {0, kAutoRate, 0};
    drag = table->AddComponent<DragRotateSlowDown>();
    drag->rotationSpeed = 0.5f;
    drag->autoMoveAndRotate = spin;
    // As the scene binds them: the pad's press and release call the turntable by name.
    button->onPress.AddTarget({table, "DragRotateSlowDown", "OnButtonDown", {}});
    button->onRelease.AddTarget({table, "DragRotateSlowDown", "OnButtonUp", {}});
    engine.RunFrame();
  }

  platform::Input& input() { return inputSystem.input(); }
  void Press() {
    input().MoveMouse(kPadX, kPadY);
    input().PressMouseButton(platform::MouseButton::kLeft);
    engine.RunFrame();
  }
  // Moves the held pointer by (dx, dy) pixels in each of `frames` frames.
  void Drag(float dx, float dy, int frames) {
    for (int f = 0; f < frames; ++f) {
      const platform::ScreenPoint at = input().mousePosition();
      input().MoveMouse(at.x + dx, at.y + dy);
      engine.RunFrame();
    }
  }
  void Release() {
    input().ReleaseMouseButton(platform::MouseButton::kLeft);
    engine.RunFrame();
  }
  // Degrees the turntable turns in the next `frames` frames.
  float TurnOver(int frames) {
    float turned = 0;
    for (int f = 0; f < frames; ++f) {
      const Vec3 before = table->transform().forward();
      engine.RunFrame();
      turned += AngleBetween(before, table->transform().forward());
    }
    return turned;
  }

  platform::Engine engine{std::make_unique<platform::ManualClock>(1.0 / 60)};
  platform::InputSystem inputSystem{engine};
  platform::PointerRouter router{engine};
  platform::Scene& scene = engine.NewScene("Menu");
  SceneObject* pad = nullptr;
  SceneObject* table = nullptr;
  platform::AutoRotate* spin = nullptr;
  DragRotateSlowDown* drag = nullptr;
};

TEST_F(TurntableTest, AReleasedFastDragLeavesItSpinningAndSlowingDown) {
  Press();
  EXPECT_TRUE(drag->isDragging);
  EXPECT_FALSE(spin->enabled()) << "the hand takes over from the automatic rotation";
  const Vec3 start = table->transform().forward();
  Drag(20, 0, 6);
  // Dragged to the right, the front turns to the right (about the up axis only).
  EXPECT_GT(table->transform().forward().x, start.x + 0.1f);
  EXPECT_NEAR(table->transform().forward().y, 0, 1e-4f);
  Release();
  EXPECT_FALSE(drag->isDragging);
  EXPECT_TRUE(spin->enabled());

  // Each half second it turns less, long after the pointer stopped, and far faster than the
  // automatic rotation alone.
  float last = TurnOver(30);
  EXPECT_GT(last, 10 * kAutoRate * 0.5f);
  for (int i = 0; i < 4; ++i) {
    const float now = TurnOver(30);
    EXPECT_LT(now, last) << "half second " << i + 2;
    EXPECT_GT(now, kAutoRate * 0.5f) << "half second " << i + 2;
    last = now;
  }
  // Moving the mouse without holding the turntable adds no spin.
  const float before = drag->mouseSpeed.x;
  Drag(-50, 0, 3);
  EXPECT_LE(std::fabs(drag->mouseSpeed.x), std::fabs(before));
}

TEST_F(TurntableTest, ANewPressStopsTheAutomaticRotationAndAStillPointerStopsTheSpin) {
  Press();
  Drag(20, 0, 6);
  Release();
  TurnOver(30);
  Press();
  EXPECT_FALSE(spin->enabled());
  EXPECT_LT(TurnOver(30), 0.01f) << "held still, it stands";
  Release();
  EXPECT_NEAR(TurnOver(60), kAutoRate, 1) << "then turns by itself again";
}

TEST_F(TurntableTest, ThePadGoingAwayMidDragLetsTheTurntableGo) {
  Press();
  Drag(20, 0, 3);
  pad->SetActive(false);
  EXPECT_FALSE(drag->isDragging);
  EXPECT_TRUE(spin->enabled());
}

TEST_F(TurntableTest, EachAxisTurnsAboutItsOwnAxis) {
  struct Case {
    Axis axis;
    float dx, dy;
    Vec3 still;  // the axis that keeps its direction
  };
  for (const Case c : {Case{Axis::X, 20, 0, Vec3::Up()}, Case{Axis::Y, 0, 20, Vec3::Right()},
                       Case{Axis::X, 0, 20, Vec3()}, Case{Axis::Both, 0, 20, Vec3::Right()}}) {
    SCOPED_TRACE(static_cast<int>(c.axis));
    table->transform().SetRotation(platform::Quat::Identity());
    drag->axis = c.axis;
    Press();
    Drag(c.dx, c.dy, 6);
    const platform::Transform& t = table->transform();
    if (c.still.SqrLength() == 0) {
      EXPECT_LT(AngleBetween(t.forward(), Vec3::Forward()), 0.01f) << "the other axis is ignored";
    } else {
      EXPECT_GT(AngleBetween(t.forward(), Vec3::Forward()), 5);
      const Vec3 axisNow = c.still.y != 0 ? t.up() : t.right();
      EXPECT_LT(AngleBetween(axisNow, c.still), 0.01f);
    }
    Release();
    drag->mouseSpeed = Vec3();
  }
}

TEST_F(TurntableTest, TheSpeedSliderSetsTheSpinAndItsLabel) {
  SceneObject* o = scene.CreateObject("Speed");
  auto* slider = o->AddComponent<platform::Slider>();
  slider->maxValue = 5;
  auto* label = scene.CreateObject("Speed Label")->AddComponent<platform::Text>();
  drag->_rotateSpeedSlider = slider;
  drag->_text = label;
  slider->onValueChanged.AddTarget({table, "DragRotateSlowDown", "OnSliderChangeValue", {}});
  slider->SetValue(2.5f);
  EXPECT_FLOAT_EQ(drag->rotationSpeed, 2.5f);
  EXPECT_EQ(label->text, "2.5");
}

}  // namespace
