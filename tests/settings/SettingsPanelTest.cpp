// The settings panel as a player meets it in the menu: opened from the main menu, every switch
// flips its setting in the store and says so on its caption, a key is remapped by its button
// and the next key pressed, and only a slider the player moved is written.

#include "settings/SettingsPanel.h"

#include <gtest/gtest.h>

#include "frontend/MenuFixture.h"
#include "level/PrefsKeys.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Text.h"

namespace {

class SettingsPanelInMenu : public frontend_test::Menu {
 protected:
  void SetUp() override {
    Menu::SetUp();
    OpenOnMainMenu();
    Run(1);
    ASSERT_TRUE(Tap("OpenSettings"));
    engine.RunFrame();
    ASSERT_TRUE(Shown("Canvas/Settings"));
  }
  std::string Caption(const std::string& button) {
    return scene().Find("Canvas/Settings/" + button)->GetComponent<platform::Text>()->text;
  }
  void Press(platform::Key key) {
    input.input().PressKey(key);
    engine.RunFrame();
    input.input().ReleaseKey(key);
    engine.RunFrame();
  }
  platform::InputSystem input{engine};
};

TEST_F(SettingsPanelInMenu, EverySwitchFlipsItsSettingAndSaysSo) {
  struct Case {
    const char* button;
    const char* key;
    int stored;
    const char* caption;
  };
  const Case cases[] = {
      {"ToggleInvertLook", PrefsKeys::InvertLook, 1, "Invert look: On"},
      {"ToggleSubtitles", PrefsKeys::Subtitles, 1, "Subtitles: On"},
      {"ToggleColourBlindCrosshair", PrefsKeys::ColourBlindCrosshair, 1,
       "Colour-blind crosshair: On"},
      {"ToggleFrameRate", PrefsKeys::ShowFrameRate, 1, "Show frame rate: On"},
      {"ToggleQuality", PrefsKeys::Quality, 0, "Quality: Low"},
      {"ToggleMouseLook", PrefsKeys::MouseLook, 1, "Look: Mouse (pointer captured)"},
      {"ToggleHeadShotBonus", PrefsKeys::HeadShotBonus, 1, "Head-shot bonus: On (+50 each)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    EXPECT_FALSE(store->HasKey(c.key));
    ASSERT_TRUE(Tap(c.button));
    EXPECT_EQ(store->GetInt(c.key, -1), c.stored);
    EXPECT_EQ(Caption(c.button), c.caption);
    ASSERT_TRUE(Tap(c.button));
    EXPECT_EQ(store->GetInt(c.key, -1), 1 - c.stored) << "and back";
  }
  // The frame-rate counter of the menu follows at once.
  ASSERT_TRUE(Tap("ToggleFrameRate"));
  engine.RunFrame();
  EXPECT_TRUE(Shown("Canvas/FrameRate"));
}

TEST_F(SettingsPanelInMenu, TheBulletCameraGoesRoundItsThreeWays) {
  const char* const captions[] = {"Bullet camera: Shorter", "Bullet camera: Off",
                                  "Bullet camera: As the game decides"};
  for (int k = 0; k < 3; ++k) {
    ASSERT_TRUE(Tap("CycleBulletCamera"));
    EXPECT_EQ(store->GetInt(PrefsKeys::BulletCamera, -1), (k + 1) % 3);
    EXPECT_EQ(Caption("CycleBulletCamera"), captions[k]);
  }
}

TEST_F(SettingsPanelInMenu, AKeyIsRemappedByItsButtonAndTheNextKeyPressed) {
  EXPECT_EQ(Caption("RemapFire"), "Fire: Space");
  ASSERT_TRUE(Tap("RemapFire"));
  EXPECT_EQ(Caption("RemapFire"), "Fire: press a key");
  Press(platform::Key::kF);
  EXPECT_EQ(store->GetString(PrefsKeys::KeyFire, ""), "F");
  EXPECT_EQ(Caption("RemapFire"), "Fire: F");
  // Escape leaves the key as it was.
  ASSERT_TRUE(Tap("RemapBreath"));
  Press(platform::Key::kEscape);
  EXPECT_FALSE(store->HasKey(PrefsKeys::KeyBreath));
  EXPECT_EQ(Caption("RemapBreath"), "Hold breath: LeftShift");
  // A key pressed with no remap asked for changes nothing.
  Press(platform::Key::kG);
  EXPECT_EQ(store->GetString(PrefsKeys::KeyFire, ""), "F");
}

TEST_F(SettingsPanelInMenu, OnlyASliderThePlayerMovedIsWritten) {
  auto* panel = scene().Find("Canvas/Settings")->GetComponent<SettingsPanel>();
  ASSERT_NE(panel->fieldOfView, nullptr);
  Run(0.5);
  EXPECT_FALSE(store->HasKey(PrefsKeys::FieldOfView));
  panel->fieldOfView->SetValue(80);
  panel->musicVolume->SetValue(0.25f);
  engine.RunFrame();
  EXPECT_EQ(store->GetInt(PrefsKeys::FieldOfView, 0), 8000);
  EXPECT_EQ(store->GetInt(PrefsKeys::MusicVolume, -1), 25);
  EXPECT_FALSE(store->HasKey(PrefsKeys::MasterVolume));
  ASSERT_TRUE(Tap("CloseSettings"));
  EXPECT_FALSE(Shown("Canvas/Settings"));
  // Opened again, it shows what is kept.
  ASSERT_TRUE(Tap("OpenSettings"));
  EXPECT_EQ(panel->fieldOfView->value, 80.0f);
}

}  // namespace
