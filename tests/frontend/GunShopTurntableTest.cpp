// The gun shop's rifle in the menu scene, spun as a player's mouse spins it: a fast drag over
// the stage leaves it spinning and slowing once let go, and a new press stops its own turning.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "frontend/MenuFixture.h"
#include "platform/input/InputSystem.h"
#include "platform/kits/Utilities.h"
#include "platform/ui/PointerRouter.h"
#include "weapon/DragRotateSlowDown.h"

namespace {

using platform::SceneObject;
using platform::Vec3;

class GunShopTurntable : public frontend_test::Menu {
 protected:
  void OpenTheShop() {
    OpenOnMainMenu();
    ASSERT_TRUE(Tap("Play"));
    Run(2);
    pad = scene().Find("Turntable Pad");
    table = scene().Find("Turntable");
    ASSERT_TRUE(pad && pad->activeInHierarchy());
    ASSERT_NE(table, nullptr);
    drag = table->GetComponent<DragRotateSlowDown>();
    spin = table->GetComponent<platform::AutoRotate>();
    ASSERT_TRUE(drag && spin);
  }
  platform::Input& input() { return inputSystem.input(); }
  // Over the stage, between the arrows.
  void Press() {
    input().MoveMouse(640, 440);
    input().PressMouseButton(platform::MouseButton::kLeft);
    engine.RunFrame();
  }
  void Drag(float dx, int frames) {
    for (int f = 0; f < frames; ++f) {
      const platform::ScreenPoint at = input().mousePosition();
      input().MoveMouse(at.x + dx, at.y);
      engine.RunFrame();
    }
  }
  void Release() {
    input().ReleaseMouseButton(platform::MouseButton::kLeft);
    engine.RunFrame();
  }
  // Degrees turned about the up axis in the next `frames` frames.
  float TurnOver(int frames) {
    float turned = 0;
    for (int f = 0; f < frames; ++f) {
      const Vec3 a = table->transform().forward();
      engine.RunFrame();
      const Vec3 b = table->transform().forward();
      turned += std::fabs(std::atan2(a.x * b.z - a.z * b.x, a.x * b.x + a.z * b.z)) * 57.29578f;
    }
    return turned;
  }

  platform::InputSystem inputSystem{engine};
  platform::PointerRouter router{engine};
  SceneObject* pad = nullptr;
  SceneObject* table = nullptr;
  DragRotateSlowDown* drag = nullptr;
  platform::AutoRotate* spin = nullptr;
};

TEST_F(GunShopTurntable, AFastDragLeavesTheRifleSpinningAndSlowingAndANewPressStopsIt) {
  OpenTheShop();
  const float byItself = TurnOver(60);
  EXPECT_GT(byItself, 5) << "it turns by itself";
  Press();
  EXPECT_TRUE(drag->isDragging);
  EXPECT_FALSE(spin->enabled());
  Drag(25, 6);
  Release();
  EXPECT_FALSE(drag->isDragging);
  EXPECT_TRUE(spin->enabled());
  float last = TurnOver(30);
  EXPECT_GT(last, 3 * byItself);
  for (int i = 0; i < 3; ++i) {
    const float now = TurnOver(30);
    EXPECT_LT(now, last);
    last = now;
  }
  Press();
  EXPECT_FALSE(spin->enabled());
  EXPECT_LT(TurnOver(20), 0.01f) << "held still under the pointer, it stands";
  Release();
}

}  // namespace
