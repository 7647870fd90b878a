// The bullet camera's view handed back early: by the skip button, by its key, and by the
// "shorter" setting; the shot ends as it would have watched.

#include "weapon/BulletViewSkip.h"

#include <gtest/gtest.h>

#include "settings/SettingsLevel.h"

namespace {

using settings_test::SettingsLevel;

struct Outcome {
  bool viewTaken = false;
  double viewSeconds = 0;  // real seconds the bullet view held the screen
  int killed = 0;
  int coins = 0;
  float distance = 0;
};

// Shoots the deer of jungle level 1 and plays the level out; `during` runs every frame the
// bullet view is up.
Outcome Play(SettingsLevel& level, const std::function<void(SettingsLevel&)>& during) {
  Outcome o;
  level.Start();
  if (!level.ShootTheDeer()) return o;
  auto* skip = level.ui->GetComponent<BulletViewSkip>();
  EXPECT_NE(skip, nullptr);
  for (int f = 0; f < 60 * 25; ++f) {
    level.engine.RunFrame();
    if (skip && skip->ViewRunning()) {
      o.viewTaken = true;
      o.viewSeconds += level.engine.time().RealDeltaTime();
      EXPECT_TRUE(level.HudPart("Canvas/SkipBulletView")->activeInHierarchy());
      if (during) during(level);
    }
  }
  EXPECT_FALSE(level.HudPart("Canvas/SkipBulletView")->activeSelf());
  o.killed = level.gm->EnemiesKilled;
  o.coins = level.store->GetInt(PrefsKeys::totalcoins, 0);
  o.distance = level.gm->killedDistance;
  return o;
}

TEST(BulletViewSkip, SkippingGivesTheViewBackAtFullSpeedAndTheSameOutcome) {
  Outcome watched;
  {
    SettingsLevel level;
    ASSERT_TRUE(level.loaded) << level.error;
    watched = Play(level, {});
  }
  ASSERT_TRUE(watched.viewTaken);
  EXPECT_EQ(watched.killed, 1);
  EXPECT_EQ(watched.coins, 200);

  struct Way {
    const char* name;
    std::function<void(SettingsLevel&)> skip;
  };
  const Way ways[] = {
      {"button", [](SettingsLevel& l) { EXPECT_TRUE(l.Tap("SkipBulletView")); }},
      {"key",
       [](SettingsLevel& l) {
         l.in().PressKey(platform::Key::kReturn);
         l.engine.RunFrame();
         l.in().ReleaseKey(platform::Key::kReturn);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    SettingsLevel level;
    ASSERT_TRUE(level.loaded) << level.error;
    bool checked = false;
    const Outcome skipped = Play(level, [&](SettingsLevel& l) {
      way.skip(l);
      if (checked) return;
      checked = true;
      l.engine.RunFrame();
      // At once: the player's camera is back and time runs at full speed.
      EXPECT_TRUE(l.gun()->NormalCamera->enabled());
      EXPECT_EQ(l.engine.time().TimeScale(), 1.0f);
    });
    EXPECT_TRUE(skipped.viewTaken);
    EXPECT_LT(skipped.viewSeconds, 0.1);
    EXPECT_EQ(skipped.killed, watched.killed);
    EXPECT_EQ(skipped.coins, watched.coins);
    EXPECT_NEAR(skipped.distance, watched.distance, 0.01f);
    // The camera is ready for the next shot.
    EXPECT_TRUE(level.bulletCamera()->activeSelf());
  }
}

TEST(BulletViewSkip, TheShorterSettingEndsTheViewSoonAfterTheStrike) {
  double full = 0;
  {
    SettingsLevel level;
    ASSERT_TRUE(level.loaded) << level.error;
    full = Play(level, {}).viewSeconds;
  }
  SettingsLevel level([](platform::PrefsStore& s) { s.SetInt(PrefsKeys::BulletCamera, 1); });
  ASSERT_TRUE(level.loaded) << level.error;
  const Outcome shorter = Play(level, {});
  EXPECT_TRUE(shorter.viewTaken);
  EXPECT_LE(shorter.viewSeconds, BulletViewSkip::kShorterAtMost + 0.05);
  EXPECT_LT(shorter.viewSeconds, full - 1.0) << "full view " << full;
  EXPECT_EQ(shorter.killed, 1);
  EXPECT_EQ(shorter.coins, 200);
}

TEST(BulletViewSkip, WithoutABulletViewSkipDoesNothing) {
  SettingsLevel level;
  ASSERT_TRUE(level.loaded) << level.error;
  level.Start();
  auto* skip = level.ui->GetComponent<BulletViewSkip>();
  ASSERT_NE(skip, nullptr);
  EXPECT_FALSE(skip->Skip());
  EXPECT_TRUE(level.bulletCamera()->activeSelf());
  EXPECT_FALSE(level.HudPart("Canvas/SkipBulletView")->activeSelf());
}

}  // namespace
