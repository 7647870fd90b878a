// What the HUD adds to a hunt: the zoom, the rounds and the breath behind the scope, the hit
// marker, the "Missed" line, and a won level's stars and head-shot bonus.

#include <gtest/gtest.h>

#include <cmath>

#include "level/ShotScore.h"
#include "level/starFxController.h"
#include "settings/SettingsLevel.h"
#include "weapon/FPSInputController.h"

namespace {

using platform::SceneObject;
using settings_test::SettingsLevel;

// Toggles the scope through the HUD and gives the rifle a second to bring it up. A failed ASSERT
// here leaves this helper but not the test that called it, which runs on with the scope down.
void RaiseScope(SettingsLevel& level) {
  level.ui->ScopeToggle();
  level.RunFor(1);
  ASSERT_TRUE(level.gun()->Zooming);
}

// How far the scope drifts over `seconds` with no look input: the summed turns of the view.
float Drift(SettingsLevel& level, float seconds) {
  // Absolute turns are summed, so a sway to one side and back counts twice instead of cancelling
  // out.
  float sum = 0;
  for (int f = 0; f < static_cast<int>(seconds / settings_test::kFrame); ++f) {
    level.engine.RunFrame();
    const platform::Vec3 turn = level.view()->viewChange();
    sum += std::fabs(turn.x) + std::fabs(turn.y);
  }
  return sum;
}

// The first object below the target with both the name and the zone tag wins; later matches are
// ignored. Null comes back when there is none, so callers assert on the result before aiming at
// it.
SceneObject* Zone(SceneObject& target, const char* name) {
  SceneObject* found = nullptr;
  scenes::ForEachBelow(target, [&](SceneObject& o) {
    if (!found && o.name() == name && o.CompareTag(scenes::kZoneTag)) found = &o;
  });
  return found;
}

TEST(InLevelAids, BehindTheScopeTheZoomAndTheRoundsShow) {
  SettingsLevel level;
  ASSERT_TRUE(level.loaded) << level.error;
  level.Start();
  SceneObject* zoom = level.HudPart("Canvas/ScopeTexture/ZoomReadout");
  ASSERT_NE(zoom, nullptr);
  EXPECT_FALSE(zoom->activeInHierarchy());
  RaiseScope(level);
  EXPECT_TRUE(zoom->activeInHierarchy());
  Gun* gun = level.gun();
  // The expected text comes from the rifle's own magnification, so this check holds whatever step
  // the scope opens at.
  EXPECT_EQ(level.ui->scopeZoomText->text, UIController::ZoomText(gun->Magnification()));
  EXPECT_EQ(level.ui->scopeAmmoText->text, "Rounds 5 / 5");
  gun->ZoomDelta(3);
  level.engine.RunFrame();
  // The figure fits the ratio of the half-angle tangents, tan 30 / tan 3.5 = 0.577 / 0.0612, about
  // 9.4; dividing the angles themselves would give 8.6.
  EXPECT_EQ(level.ui->scopeZoomText->text, "9.4\u00d7") << "7 degrees against 60";
  ASSERT_TRUE(level.Tap("Fire"));
  level.RunFor(3);
  EXPECT_EQ(level.ui->scopeAmmoText->text, "Rounds 4 / 5");
}

// A decimal that rounds to zero is dropped, so 3.98 reads as 4, and 14.6 is large enough to be
// rounded to a whole number, while the 9.4 of the test above keeps its decimal.
TEST(InLevelAids, TheZoomIsWrittenWholeOrToOneDecimal) {
  EXPECT_EQ(UIController::ZoomText(6), "6\u00d7");
  EXPECT_EQ(UIController::ZoomText(2.14f), "2.1\u00d7");
  EXPECT_EQ(UIController::ZoomText(3.98f), "4\u00d7");
  EXPECT_EQ(UIController::ZoomText(14.6f), "15\u00d7");
}

TEST(InLevelAids, AHeldBreathStillsTheScopeThenRunsOutAndShakesIt) {
  SettingsLevel level;
  ASSERT_TRUE(level.loaded) << level.error;
  level.Start();
  RaiseScope(level);
  const float normal = Drift(level, 2);
  ASSERT_GT(normal, 0.0f);
  level.in().PressKey(platform::Key::kLeftShift);
  const float held = Drift(level, 2);
  EXPECT_LT(held, 0.5f * normal);
  const float gauge = level.ui->breathGauge->fillAmount;
  EXPECT_NEAR(gauge, 0.5f, 0.05f) << "two of four seconds used";
  // With the 2 s already held this makes 4.05 s, just past the four-second breath. The key stays
  // down, so the shaking is measured with the breath run out rather than let go.
  level.RunFor(2.05f);
  auto* input = level.gm->player->GetComponentInChildren<FPSInputController>();
  ASSERT_TRUE(input->breath().spent());
  const float shaken = Drift(level, 1.2f);
  // `normal` covers 2 s, so 0.6 of it stands for 1.2 s, and the factor 1.5 asks for half as much
  // again.
  EXPECT_GT(shaken, normal * 0.6f * 1.5f) << "stronger than 1.2 s of the usual drift";
  level.in().ReleaseKey(platform::Key::kLeftShift);
}

TEST(InLevelAids, TheBreathButtonHoldsUntilTappedAgainOrTheScopeDrops) {
  SettingsLevel level;
  ASSERT_TRUE(level.loaded) << level.error;
  level.Start();
  RaiseScope(level);
  auto* input = level.gm->player->GetComponentInChildren<FPSInputController>();
  ASSERT_TRUE(level.Tap("HoldBreath"));
  level.RunFor(0.5f);
  EXPECT_TRUE(input->breath().holding());
  ASSERT_TRUE(level.Tap("HoldBreath"));
  level.RunFor(0.1f);
  EXPECT_FALSE(input->breath().holding());
  // Starts a new hold so that lowering the scope has something to end. Both the hold and the
  // button's own state must be gone afterwards.
  ASSERT_TRUE(level.Tap("HoldBreath"));
  level.ui->ScopeToggle();
  level.RunFor(1);
  EXPECT_FALSE(input->breath().holding());
  EXPECT_FALSE(input->breathButtonHeld());
}

TEST(InLevelAids, AKillShowsTheKillMarkerAndAMissTheMissedLine) {
  SettingsLevel level;
  ASSERT_TRUE(level.loaded) << level.error;
  level.Start();
  // Into the ground a few metres ahead.
  level.view()->SetView(level.view()->yaw(), -40);
  level.engine.RunFrame();
  ASSERT_TRUE(level.Tap("Fire"));
  ASSERT_TRUE(level.RunUntil([&] { return level.ui->missedText->activeInHierarchy(); }, 2));
  EXPECT_FALSE(level.ui->hitMarkerShown());
  level.RunFor(4);
  ASSERT_TRUE(level.ShootTheDeer());
  ASSERT_TRUE(level.RunUntil([&] { return level.ui->hitMarkerShown(); }, 10));
  EXPECT_TRUE(level.ui->hitMarkerKill());
  EXPECT_NE(level.ui->killMarker, nullptr);
}

TEST(InLevelAids, AHitThatDoesNotKillShowsThePlainMarker) {
  SettingsLevel level({}, "scenes/valley.json", 10);
  ASSERT_TRUE(level.loaded) << level.error;
  level.Start();
  SceneObject* dino = level.scene().Find("Levels/Level 10/Deinonychus 1");
  ASSERT_NE(dino, nullptr);
  SceneObject* body = scenes::BodyZone(*dino);
  ASSERT_NE(body, nullptr);
  level.view()->LookAt(body->transform().position());
  level.engine.RunFrame();
  // Aims a second time because the target or the view may have moved during the frame that applied
  // the first turn.
  level.view()->LookAt(body->transform().position());
  ASSERT_TRUE(level.Tap("Fire"));
  ASSERT_TRUE(level.RunUntil([&] { return level.ui->hitMarkerShown(); }, 5));
  EXPECT_FALSE(level.ui->hitMarkerKill()) << "the first hit sets it running";
}

TEST(InLevelAids, AHeadShotLightsEveryStarAndWithTheBonusOnPaysItBesideTheLevelsPay) {
  struct Case {
    const char* zone;
    int coins;
    int stars;
    bool bonusShown;
  };
  // The last two rows differ in the switch alone: the coins fall from 250 to 200, yet the three
  // stars stay.
  const Case cases[] = {{"Body", 200, 2, false},
                        {"Head", 200 + ShotScore::kCoinsPerHeadShot, 3, true},
                        {"Head", 200, 3, false}};  // with the bonus switched off
  for (const Case& c : cases) {
    // Works the switch out from the row: the body shot and the 250-coin head shot run with it on,
    // and the 200-coin head shot is the one row with it off.
    const bool bonus = c.coins > 200 || std::string(c.zone) == "Body";
    SCOPED_TRACE(std::string(c.zone) + (bonus ? " with the bonus on" : ""));
    SettingsLevel level(
        [bonus](platform::PrefsStore& s) { s.SetInt(PrefsKeys::HeadShotBonus, bonus ? 1 : 0); });
    ASSERT_TRUE(level.loaded) << level.error;
    level.Start();
    SceneObject* zone = Zone(*level.deer(), c.zone);
    ASSERT_NE(zone, nullptr);
    level.view()->LookAt(zone->transform().position());
    level.engine.RunFrame();
    level.view()->LookAt(zone->transform().position());
    ASSERT_TRUE(level.Tap("Fire"));
    ASSERT_TRUE(
        level.RunUntil([&] { return level.ui->gunUnlockedPanel->activeInHierarchy(); }, 25));
    // The unlocked-gun panel comes up first; the pay, the stars and the bonus line are read after
    // it has been claimed.
    ASSERT_TRUE(level.Tap("ClaimUnlockedGun"));
    level.engine.RunFrame();
    EXPECT_EQ(level.store->GetInt(PrefsKeys::totalcoins, 0), c.coins);
    EXPECT_EQ(level.gm->shotsFired, 1);
    auto* stars = level.ui->LevelCompleteP->GetComponent<starFxController>();
    EXPECT_EQ(stars->ea, c.stars);
    EXPECT_EQ(level.ui->headShotBonusText->object().activeSelf(), c.bonusShown);
    if (c.bonusShown) {
      EXPECT_EQ(level.ui->headShotBonusText->text, "Head-shot bonus +50");
    }
  }
}

}  // namespace
