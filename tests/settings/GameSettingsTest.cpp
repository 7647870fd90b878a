// The settings as the store keeps them: a missing key is the default, a stored value is read
// back within its range, a value of no use gives the default, and the writers keep a value
// only once.

#include "settings/GameSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "level/PrefsKeys.h"
#include "platform/core/Engine.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Widgets.h"
#include "support/TestFolder.h"

namespace {

using platform::Key;

// Gives each test an engine with a real preferences store in a folder of its own, and checks how
// settings are read from it and written to it. GameSettings::Read takes the store directly, while
// the writers take a component and reach the store through its engine. Each real change raises a
// shared revision count, and SettingsInForce relies on changes being noticed to know when to read
// again.
class StoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh folder for each test, so values stored by one cannot stand in for defaults in
    // another.
    dir_ = support::FreshTestFolder("sniper-settings-store");
    store_ = platform::PrefsStore::Open((dir_ / "prefs.sqlite").string());
    engine_.SetPrefs(store_.get());
    holder_ =
        engine_.NewScene("s", 1).CreateObject("Holder")->AddComponent<platform::RectTransform>();
  }
  void TearDown() override {
    // The order matters: the engine lets go of its plain pointer before the store is destroyed,
    // and the store closes its file before the folder is removed, since some systems refuse to
    // delete an open file.
    engine_.SetPrefs(nullptr);
    store_.reset();
    std::filesystem::remove_all(dir_);
  }
  platform::Engine engine_;
  std::filesystem::path dir_;
  std::unique_ptr<platform::PrefsStore> store_;
  platform::Component* holder_ = nullptr;
};

TEST(GameSettings, WithoutAStoreEverySettingIsItsDefault) {
  const GameSettings s = GameSettings::Read(static_cast<const platform::PrefsStore*>(nullptr));
  EXPECT_EQ(s.lookSensitivity, 1.0f);
  // Tells a setting that was never stored from one stored with the same value as the default.
  EXPECT_FALSE(s.lookSensitivitySet);
  EXPECT_EQ(s.scopedSensitivity, 1.0f);
  EXPECT_FALSE(s.invertLook);
  EXPECT_EQ(s.masterVolume, 1.0f);
  EXPECT_EQ(s.effectsVolume, 1.0f);
  EXPECT_EQ(s.musicVolume, 1.0f);
  EXPECT_EQ(s.fieldOfView, 60.0f);
  EXPECT_FALSE(s.fieldOfViewSet);
  EXPECT_EQ(s.bulletCamera, GameSettings::BulletView::kAsTheGameDecides);
  EXPECT_FALSE(s.subtitles);
  EXPECT_FALSE(s.colourBlindCrosshair);
  EXPECT_FALSE(s.showFrameRate);
  EXPECT_TRUE(s.highQuality);
  EXPECT_FALSE(s.mouseLook);
  EXPECT_FALSE(s.headShotBonus);
  EXPECT_EQ(s.fireKey, Key::kSpace);
  EXPECT_EQ(s.scopeKey, Key::kE);
  EXPECT_EQ(s.reloadKey, Key::kR);
  EXPECT_EQ(s.breathKey, Key::kLeftShift);
  EXPECT_EQ(s.nextWeaponKey, Key::kQ);
}

TEST_F(StoreFixture, StoredValuesAreReadBackWithinTheirRanges) {
  struct Case {
    const char* key;
    int stored;
    std::function<bool(const GameSettings&)> holds;
  };
  // Fractions are stored as whole hundredths and then held to their range: 250 reads as 2.5, 9000
  // would be 90 and stops at 3, and -5 would be -0.05 and rises to 0.1. A bullet camera of 7 is no
  // known choice, so it gives the default and not the nearest one.
  const Case cases[] = {
      {PrefsKeys::LookSensitivity, 250, [](auto& s) { return s.lookSensitivity == 2.5f; }},
      {PrefsKeys::LookSensitivity, 9000, [](auto& s) { return s.lookSensitivity == 3.0f; }},
      {PrefsKeys::LookSensitivity, -5, [](auto& s) { return s.lookSensitivity == 0.1f; }},
      {PrefsKeys::ScopedSensitivity, 10, [](auto& s) { return s.scopedSensitivity == 0.25f; }},
      {PrefsKeys::InvertLook, 1, [](auto& s) { return s.invertLook; }},
      {PrefsKeys::MasterVolume, 140, [](auto& s) { return s.masterVolume == 1.0f; }},
      {PrefsKeys::MusicVolume, 0, [](auto& s) { return s.musicVolume == 0.0f; }},
      {PrefsKeys::FieldOfView, 9900,
       [](auto& s) { return s.fieldOfView == 90 && s.fieldOfViewSet; }},
      {PrefsKeys::BulletCamera, 1,
       [](auto& s) { return s.bulletCamera == GameSettings::BulletView::kShorter; }},
      {PrefsKeys::BulletCamera, 2,
       [](auto& s) { return s.bulletCamera == GameSettings::BulletView::kOff; }},
      {PrefsKeys::BulletCamera, 7,
       [](auto& s) { return s.bulletCamera == GameSettings::BulletView::kAsTheGameDecides; }},
      {PrefsKeys::Quality, 0, [](auto& s) { return !s.highQuality; }},
      {PrefsKeys::MouseLook, 1, [](auto& s) { return s.mouseLook; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
    // The rows share one store and earlier values stay in it, so each check looks only at the
    // field its own row has set.
    store_->SetInt(c.key, c.stored);
    EXPECT_TRUE(c.holds(GameSettings::Read(store_.get())));
  }
}

TEST_F(StoreFixture, KeysAreReadByNameAndANameOfNoKeyGivesTheDefault) {
  store_->SetString(PrefsKeys::KeyFire, "F");
  store_->SetString(PrefsKeys::KeyReload, "NoSuchKey");
  store_->SetString(PrefsKeys::KeyBreath, "Jump");  // the on-screen key, not one to press
  store_->SetInt(PrefsKeys::KeyScope, 5);           // a number where a name belongs
  // F differs from the default key, so it shows that names are really read. The other three
  // entries are of no use and must give R, left shift and E.
  const GameSettings s = GameSettings::Read(store_.get());
  EXPECT_EQ(s.fireKey, Key::kF);
  EXPECT_EQ(s.reloadKey, Key::kR);
  EXPECT_EQ(s.breathKey, Key::kLeftShift);
  EXPECT_EQ(s.scopeKey, Key::kE);
}

TEST_F(StoreFixture, AWriterKeepsAChangeOnceAndTellsWhatHoldsSettings) {
  // The count is static and shared by all tests in the process, so only its growth can be checked,
  // not its value.
  const int before = GameSettings::revision;
  GameSettings::SaveReal(*holder_, PrefsKeys::FieldOfView, 72.5f);
  EXPECT_EQ(store_->GetInt(PrefsKeys::FieldOfView, 0), 7250);
  EXPECT_EQ(GameSettings::revision, before + 1);
  GameSettings::SaveReal(*holder_, PrefsKeys::FieldOfView, 72.5f);
  EXPECT_EQ(GameSettings::revision, before + 1) << "the same value again is no change";
  GameSettings::SaveKey(*holder_, PrefsKeys::KeyFire, Key::kF);
  GameSettings::SaveKey(*holder_, PrefsKeys::KeyFire, Key::kF);
  EXPECT_EQ(store_->GetString(PrefsKeys::KeyFire, ""), "F");
  // Saving F twice adds one, on top of the one for the field of view.
  EXPECT_EQ(GameSettings::revision, before + 2);

  SettingsInForce inForce;
  // The first call has nothing loaded yet and reports a change. The second finds nothing new and
  // answers false, so a holder can call it often and act only on true.
  EXPECT_TRUE(inForce.Refresh(*holder_));
  EXPECT_FALSE(inForce.Refresh(*holder_));
  EXPECT_EQ(inForce.get().fieldOfView, 72.5f);
  GameSettings::SaveFlag(*holder_, PrefsKeys::InvertLook, true);
  // The saved flag is a new change, so the settings are read again and get() shows it.
  EXPECT_TRUE(inForce.Refresh(*holder_));
  EXPECT_TRUE(inForce.get().invertLook);
}

}  // namespace
