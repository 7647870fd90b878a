// What the settings change on the screen and under the mouse: the crosshair over a target, the
// kill marker, and the desktop mouse look against the touch-style drag.

#include <gtest/gtest.h>

#include "platform/ui/Gui.h"
#include "settings/SettingsLevel.h"
#include "weapon/MouseLock.h"

namespace {

using settings_test::SettingsLevel;

// The GUI pass's draw of a picture called `name` this frame, or null.
const platform::Gui::Draw* DrawOf(SettingsLevel& level, const std::string& name) {
  for (const platform::Gui::Draw& d : platform::Gui::Of(level.engine).draws())
    if (d.texture && d.texture->name() == name) return &d;
  return nullptr;
}

void AimAtTheDeer(SettingsLevel& level) {
  level.view()->LookAt(scenes::BodyZone(*level.deer())->transform().position());
  level.engine.RunFrames(2);
}

TEST(SettingsOnScreen, OverATargetTheCrosshairTurnsRedOrForColourBlindEyesYellowAndADiamond) {
  {
    SettingsLevel level;
    ASSERT_TRUE(level.loaded) << level.error;
    level.Start();
    AimAtTheDeer(level);
    const platform::Gui::Draw* cross = DrawOf(level, "crosshair");
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->color, (platform::Color{1, 0, 0, 1}));
    EXPECT_EQ(DrawOf(level, "crosshair target"), nullptr);
  }
  SettingsLevel level(
      [](platform::PrefsStore& s) { s.SetInt(PrefsKeys::ColourBlindCrosshair, 1); });
  ASSERT_TRUE(level.loaded) << level.error;
  level.Start();
  // Off the target it is the plain white crosshair.
  level.view()->SetView(level.view()->yaw() + 90, 10);
  level.engine.RunFrames(2);
  ASSERT_NE(DrawOf(level, "crosshair"), nullptr);
  EXPECT_EQ(DrawOf(level, "crosshair")->color, (platform::Color{}));
  AimAtTheDeer(level);
  EXPECT_EQ(DrawOf(level, "crosshair"), nullptr);
  const platform::Gui::Draw* target = DrawOf(level, "crosshair target");
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->color, Gun::TargetCrosshairColour(true));
}

TEST(SettingsOnScreen, AKillIsMarkedInTheMiddleOfTheScreen) {
  SettingsLevel level([](platform::PrefsStore& s) { s.SetInt(PrefsKeys::BulletCamera, 2); });
  ASSERT_TRUE(level.loaded) << level.error;
  level.Start();
  ASSERT_TRUE(level.ShootTheDeer());
  ASSERT_TRUE(level.RunUntil([&] { return DrawOf(level, "hit marker kill") != nullptr; }, 3));
  const platform::Gui::Draw* mark = DrawOf(level, "hit marker kill");
  const platform::Gui& gui = platform::Gui::Of(level.engine);
  EXPECT_NEAR(mark->rect.x + mark->rect.width / 2, gui.screenWidth() / 2, 0.5f);
  EXPECT_NEAR(mark->rect.y + mark->rect.height / 2, gui.screenHeight() / 2, 0.5f);
  level.RunFor(1);
  EXPECT_EQ(DrawOf(level, "hit marker kill"), nullptr) << "only a moment";
}

// How far the view turns while the mouse moves 200 pixels right with no button held.
float YawAfterAMouseMove(SettingsLevel& level) {
  const float before = level.view()->yaw();
  platform::Input& in = level.in();
  const platform::ScreenPoint at = in.mousePosition();
  for (int k = 1; k <= 10; ++k) {
    in.MoveMouse(at.x + 20.0f * k, at.y);
    level.engine.RunFrame();
  }
  level.RunFor(1);
  return level.view()->yaw() - before;
}

TEST(SettingsOnScreen, MouseLookTurnsByTheMouseCapturesThePointerAndTheRightButtonScopes) {
  {
    SettingsLevel drag;
    ASSERT_TRUE(drag.loaded) << drag.error;
    drag.Start();
    MouseLock::pointerCaptured = false;
    EXPECT_NEAR(YawAfterAMouseMove(drag), 0.0f, 1e-3f) << "dragging looks, moving does not";
    EXPECT_FALSE(MouseLock::pointerCaptured);
  }
  SettingsLevel level([](platform::PrefsStore& s) { s.SetInt(PrefsKeys::MouseLook, 1); });
  ASSERT_TRUE(level.loaded) << level.error;
  level.Start();
  EXPECT_GT(YawAfterAMouseMove(level), 1.0f);
  EXPECT_TRUE(MouseLock::pointerCaptured);
  level.in().PressMouseButton(platform::MouseButton::kRight);
  level.engine.RunFrame();
  level.in().ReleaseMouseButton(platform::MouseButton::kRight);
  level.RunFor(1);
  EXPECT_TRUE(level.gun()->Zooming);
  // Paused, the pointer is let go.
  level.ui->PauseGame();
  MouseLock::pointerCaptured = false;
  level.engine.RunFrame();
  EXPECT_FALSE(MouseLock::pointerCaptured);
}

}  // namespace
