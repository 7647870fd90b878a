// What each setting changes in a level, against the same level played with the defaults,
// which leave the store as it was.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/MeshRenderer.h"
#include "settings/PlayerSettings.h"
#include "settings/SettingsLevel.h"
#include "weapon/FPSInputController.h"

namespace {

using platform::SceneObject;
using settings_test::SettingsLevel;

// The settings keys: a level played with the defaults writes none of them.
const char* const kSettingsKeys[] = {PrefsKeys::LookSensitivity, PrefsKeys::ScopedSensitivity,
                                     PrefsKeys::InvertLook,      PrefsKeys::MasterVolume,
                                     PrefsKeys::EffectsVolume,   PrefsKeys::MusicVolume,
                                     PrefsKeys::FieldOfView,     PrefsKeys::BulletCamera,
                                     PrefsKeys::Subtitles,       PrefsKeys::ColourBlindCrosshair,
                                     PrefsKeys::ShowFrameRate,   PrefsKeys::Quality,
                                     PrefsKeys::MouseLook,       PrefsKeys::KeyFire,
                                     PrefsKeys::KeyScope,        PrefsKeys::KeyReload,
                                     PrefsKeys::KeyBreath,       PrefsKeys::KeyNextWeapon,
                                     PrefsKeys::HeadShotBonus};

// How far the view pitches for one upward drag on the aiming pad.
float PitchAfterUpwardDrag(SettingsLevel& level) {
  // The result is a difference, so it doesn't depend on where the view starts: positive means it
  // ended higher, negative lower.
  const float before = level.view()->pitch();
  platform::Input& in = level.in();
  const float x = in.screenWidth() * 0.75f, y = in.screenHeight() * 0.5f;
  // The touch gets a frame of its own before it moves, so the drag is seen as a held finger and
  // not as one jump.
  in.TouchBegin(7, x, y);
  level.engine.RunFrame();
  // Ten steps of 6 pixels, one a frame: the finger ends 60 pixels above where it went down, which
  // is where the touch is then lifted.
  for (int k = 1; k <= 10; ++k) {
    in.TouchMove(7, x, y + 6.0f * k);
    level.engine.RunFrame();
  }
  in.TouchEnd(7, x, y + 60);
  // A second without a touch lets any turning still under way finish before the pitch is read.
  level.RunFor(1);
  return level.view()->pitch() - before;
}

// Plays a whole hunt, from the first frame through the shot and the bullet camera to well after
// the kill, and only then looks at the store, so a default written at any of those moments is
// caught.
TEST(SettingsInLevel, TheDefaultsPlayAsAlwaysAndWriteNothing) {
  SettingsLevel level;
  ASSERT_TRUE(level.loaded) << level.error;
  level.Start();
  Gun* gun = level.gun();
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->fovTemp, 60.0f);
  EXPECT_EQ(gun->NormalCamera->farClip, 3000.0f);
  EXPECT_FALSE(level.HudPart("Canvas/FrameRate")->activeSelf());
  EXPECT_EQ(level.audio.masterVolume(), 1.0f);
  EXPECT_GT(PitchAfterUpwardDrag(level), 0.5f) << "a drag up looks up";
  // The drag has moved the view by now; the shot is unaffected because ShootTheDeer aims for
  // itself.
  ASSERT_TRUE(level.ShootTheDeer());
  level.RunFor(0.5f);
  EXPECT_TRUE(level.bulletCamera()->activeSelf());
  EXPECT_LT(level.engine.time().TimeScale(), 0.5f) << "the bullet camera's slow motion";
  level.RunFor(12);
  for (const char* key : kSettingsKeys) EXPECT_FALSE(level.store->HasKey(key)) << key;
}

TEST(SettingsInLevel, InvertLookTurnsAnUpwardDragDown) {
  // The same drag as with the defaults, where the pitch must rise by more than 0.5; here it must
  // fall by more than 0.5.
  SettingsLevel level([](platform::PrefsStore& s) { s.SetInt(PrefsKeys::InvertLook, 1); });
  ASSERT_TRUE(level.loaded) << level.error;
  level.Start();
  EXPECT_LT(PitchAfterUpwardDrag(level), -0.5f);
}

TEST(SettingsInLevel, TheLookSpeedsScaleTheTurnAndTheScopesShare) {
  struct Measured {
    float pitch = 0;
    float scoped = 0;
  };
  // One level at a time: the HUD and the level manager are the process's one instance.
  const auto measure = [](const std::function<void(platform::PrefsStore&)>& prepare, bool quick) {
    Measured m;
    SettingsLevel level(prepare);
    // EXPECT and an early return stand in for ASSERT here, because ASSERT returns without a value
    // and this lambda returns a Measured.
    EXPECT_TRUE(level.loaded) << level.error;
    if (!level.loaded) return m;
    level.Start();
    if (quick) {
      auto* input = level.gm->player->GetComponentInChildren<FPSInputController>();
      EXPECT_EQ(input->sensitivityX, 2.0f);
      EXPECT_EQ(input->sensitivityY, 2.0f);
      // The pause panel's slider shows the look speed in force.
      EXPECT_EQ(level.ui->mouseSenstivitylider->value, 2.0f);
    }
    m.pitch = PitchAfterUpwardDrag(level);
    // The drag is measured first, with the scope down, so the scoped speed can't affect the pitch.
    level.ui->ScopeToggle();
    level.RunFor(1);
    EXPECT_TRUE(level.gun()->Zooming);
    // Read only after the scope has had a second to come up, when the gun reports that it is
    // zooming.
    m.scoped = level.gun()->MouseSensitiveZoom;
    return m;
  };
  const Measured plain = measure({}, false);
  const Measured quick = measure(
      [](platform::PrefsStore& s) {
        // Both speeds are stored as whole percentages: 200 gives the 2.0 checked on the input
        // controller and the slider, and 50 halves the scoped speed.
        s.SetInt(PrefsKeys::LookSensitivity, 200);
        s.SetInt(PrefsKeys::ScopedSensitivity, 50);
      },
      true);
  // The drag is the same length in both runs, so twice the speed should give twice the pitch,
  // within 0.2.
  EXPECT_NEAR(quick.pitch, 2 * plain.pitch, 0.2f);
  // The scoped speed is half the plain one although the look speed was doubled, so the two
  // settings don't multiply together here.
  EXPECT_NEAR(quick.scoped, 0.5f * plain.scoped, 1e-4f);
  // Without this, two zero speeds would satisfy the comparison above.
  EXPECT_GT(plain.scoped, 0.0f);
}

TEST(SettingsInLevel, ThePauseSlidersLookSpeedIsKeptOnceMoved) {
  SettingsLevel level;
  ASSERT_TRUE(level.loaded) << level.error;
  level.Start();
  // Pausing and resuming without touching the slider must leave the key absent, so a player who
  // only pauses stays on the default.
  level.ui->PauseGame();
  level.ui->ResumeGame();
  EXPECT_FALSE(level.store->HasKey(PrefsKeys::LookSensitivity)) << "not moved, not written";
  level.ui->PauseGame();
  // The slider holds a factor and the store a percentage: 1.75 is kept as 175 once the game
  // resumes.
  level.ui->mouseSenstivitylider->SetValue(1.75f);
  level.ui->ResumeGame();
  EXPECT_EQ(level.store->GetInt(PrefsKeys::LookSensitivity, 0), 175);
}

TEST(SettingsInLevel, TheFieldOfViewIsThePlayersOutsideTheScope) {
  // The angle is stored in hundredths of a degree, so 7500 is 75 degrees, against 60 with the
  // defaults.
  SettingsLevel level([](platform::PrefsStore& s) { s.SetInt(PrefsKeys::FieldOfView, 7500); });
  ASSERT_TRUE(level.loaded) << level.error;
  level.Start();
  level.RunFor(1);
  EXPECT_EQ(level.gun()->fovTemp, 75.0f);
  // The camera's own angle is checked besides the gun's fovTemp, after a second of frames and with
  // a small tolerance.
  EXPECT_NEAR(level.gun()->NormalCamera->fieldOfView, 75.0f, 0.1f);
  // The scope's steps are its own; the magnification counts from the wider view.
  EXPECT_GT(level.gun()->Magnification(), 1.0f);
}

TEST(SettingsInLevel, WithTheBulletCameraOffAShotKeepsTheViewAndFullSpeed) {
  // The setting has three values, 0 to 2, and 2 is off.
  SettingsLevel level([](platform::PrefsStore& s) { s.SetInt(PrefsKeys::BulletCamera, 2); });
  ASSERT_TRUE(level.loaded) << level.error;
  level.Start();
  ASSERT_TRUE(level.ShootTheDeer());
  bool slowed = false;
  // Every one of the 600 frames is checked, ten seconds at a sixtieth each, since a slow-down or a
  // camera switch that came and went would not show at the end.
  for (int f = 0; f < 600; ++f) {
    level.engine.RunFrame();
    slowed = slowed || level.engine.time().TimeScale() < 1;
    EXPECT_FALSE(level.bulletCamera()->activeSelf());
  }
  EXPECT_FALSE(slowed);
  // The kill and its pay are the same.
  EXPECT_EQ(level.gm->EnemiesKilled, 1);
  EXPECT_GT(level.gm->killedDistance, 10.0f);
  level.RunFor(10);
  // The coins are read ten seconds after that, and the fallback of 0 makes a payment that was
  // never stored fail the test.
  EXPECT_EQ(level.store->GetInt(PrefsKeys::totalcoins, 0), 200);
}

TEST(SettingsInLevel, TheFrameRateCounterShowsWhenAsked) {
  SettingsLevel level([](platform::PrefsStore& s) { s.SetInt(PrefsKeys::ShowFrameRate, 1); });
  ASSERT_TRUE(level.loaded) << level.error;
  level.Start();
  // Runs for more than a full second, so the counter has that many frames behind it when its text
  // is read.
  level.RunFor(1.2f);
  SceneObject* counter = level.HudPart("Canvas/FrameRate");
  ASSERT_TRUE(counter->activeInHierarchy());
  // The manual clock steps a sixtieth of a second a frame.
  EXPECT_EQ(counter->GetComponent<platform::Text>()->text, "60 FPS");
}

TEST(SettingsInLevel, LowQualityDrawsLessFarAndFewerPlants) {
  // Counts the renderers whose mesh name is a plant's, skipping those without a mesh. Both levels
  // are counted the same way, so the two numbers can be compared.
  const auto plants = [](SettingsLevel& l) {
    int n = 0;
    for (auto* r : l.scene().FindObjectsOfType<platform::MeshRenderer>())
      if (r->mesh && PlayerSettings::IsPlant(r->mesh->name())) ++n;
    return n;
  };
  int highPlants = 0;
  {
    // The inner block destroys this level before the low-quality one is built, as only one may
    // exist at a time; just the count outlives it.
    SettingsLevel high;
    ASSERT_TRUE(high.loaded);
    high.Start();
    highPlants = plants(high);
    EXPECT_EQ(high.gun()->NormalCamera->farClip, 3000.0f);
  }
  // Quality 0 is low; the high-quality level above leaves the key unset.
  SettingsLevel low([](platform::PrefsStore& s) { s.SetInt(PrefsKeys::Quality, 0); });
  ASSERT_TRUE(low.loaded);
  low.Start();
  // The scene needs plenty of plants, or the tolerance of one below would let almost any thinning
  // pass.
  ASSERT_GT(highPlants, 100);
  // The share is a divisor: if it were 3, 300 plants would become about 100. The tolerance of one
  // covers a count that doesn't divide evenly.
  EXPECT_NEAR(plants(low), highPlants / PlayerSettings::kLowQualityPlantShare, 1);
  EXPECT_EQ(low.gun()->NormalCamera->farClip, PlayerSettings::kLowQualityViewDistance);
  // The deer still shows: the view reaches past every target.
  EXPECT_LT(platform::Vec3::Distance(low.deer()->transform().position(),
                                     low.gun()->NormalCamera->transform().position()),
            PlayerSettings::kLowQualityViewDistance);
}

TEST(SettingsInLevel, TheVolumesScaleTheMixAndItsEffects) {
  const auto scopeSound = [](SettingsLevel& l) {
    return l.scene().Find("GameManager/Sounds/Scope Zoom")->GetComponent<platform::AudioSource>();
  };
  float loud = 0;
  {
    SettingsLevel plain;
    ASSERT_TRUE(plain.loaded);
    plain.Start();
    // The volume with default settings is the base for the comparison, so the test needn't know
    // the number the scene gives this sound.
    loud = scopeSound(plain)->volume;
  }
  SettingsLevel level([](platform::PrefsStore& s) {
    // Volumes are percentages too: 40 becomes a master volume of 0.4, and 50 halves each effect it
    // is applied to.
    s.SetInt(PrefsKeys::MasterVolume, 40);
    s.SetInt(PrefsKeys::EffectsVolume, 50);
  });
  ASSERT_TRUE(level.loaded);
  level.Start();
  EXPECT_FLOAT_EQ(level.audio.masterVolume(), 0.4f);
  EXPECT_GT(loud, 0.0f);
  // Half and not a fifth: the master volume of 0.4 is set on the mixer and is not multiplied into
  // the source as well.
  EXPECT_FLOAT_EQ(scopeSound(level)->volume, 0.5f * loud);
}

TEST(SettingsInLevel, SubtitlesWriteOutTheRadioAfterAKill) {
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on);
    // The off case writes 0 instead of leaving the key out, so a stored "off" is tested and not
    // the default.
    SettingsLevel level(
        [on](platform::PrefsStore& s) { s.SetInt(PrefsKeys::Subtitles, on ? 1 : 0); });
    ASSERT_TRUE(level.loaded) << level.error;
    level.Start();
    ASSERT_TRUE(level.ShootTheDeer());
    bool shown = false;
    std::string said;
    // Waits up to 1200 frames, twenty seconds, and stops at the first subtitle. With subtitles off
    // the loop runs to its end, which shows that none came up in all that time.
    for (int f = 0; f < 60 * 20 && !shown; ++f) {
      level.engine.RunFrame();
      if (level.ui->subtitleText->object().activeInHierarchy()) {
        shown = true;
        said = level.ui->subtitleText->text;
      }
    }
    EXPECT_EQ(shown, on);
    if (on) {
      // Searching backwards from position 0 can only match at the start, so each test asks whether
      // the line begins with that text.
      EXPECT_TRUE(said.rfind("[", 0) == 0 || said.rfind("Radio:", 0) == 0) << said;
    }
  }
}

TEST(SettingsInLevel, ARemappedFireKeyFiresAndTheOldOneNoLonger) {
  // Keys are stored by name, here "F" in place of the default, Space.
  SettingsLevel level([](platform::PrefsStore& s) { s.SetString(PrefsKeys::KeyFire, "F"); });
  ASSERT_TRUE(level.loaded) << level.error;
  level.Start();
  Gun* gun = level.gun();
  level.in().PressKey(platform::Key::kSpace);
  level.engine.RunFrame();
  level.in().ReleaseKey(platform::Key::kSpace);
  level.engine.RunFrame();
  // The old key is tried first, while the gun has never fired, so an unchanged timefire proves
  // that Space did nothing.
  EXPECT_EQ(gun->timefire, Gun::kNeverFired);
  level.in().PressKey(platform::Key::kF);
  level.engine.RunFrame();
  level.in().ReleaseKey(platform::Key::kF);
  level.engine.RunFrame();
  EXPECT_NE(gun->timefire, Gun::kNeverFired);
}

// Uses the default scope key, E, and checks both the gun and the HUD, which each keep a flag of
// their own for the scope.
TEST(SettingsInLevel, TheScopeKeyRaisesTheScopeOnceTheHuntIsOn) {
  SettingsLevel level;
  ASSERT_TRUE(level.loaded) << level.error;
  level.Start();
  level.in().PressKey(platform::Key::kE);
  level.engine.RunFrame();
  level.in().ReleaseKey(platform::Key::kE);
  level.RunFor(1);
  EXPECT_TRUE(level.gun()->Zooming);
  EXPECT_TRUE(level.ui->scopeActive);
}

}  // namespace
