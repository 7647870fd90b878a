// The result panels' small effects: the number that counts up in steps, the stars that light
// one after another, and the shared hit counter. They keep going on a paused screen.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "level/CounterIncrement.h"
#include "level/Lerptext.h"
#include "level/starFxController.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Text.h"

namespace {

using platform::SceneObject;

class ResultEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.SetAudio(&audio);
    engine.NewScene("Gameplay", 1);
    // Result panels stand on a stopped game.
    engine.time().SetTimeScale(0);
  }
  void TearDown() override { engine.time().SetTimeScale(1); }

  // A counting text, inactive until shown.
  Lerptext* Counter(bool withTick = false) {
    SceneObject* o = engine.scene().CreateObject("Distance");
    o->SetActive(false);
    text = o->AddComponent<platform::Text>();
    source = o->AddComponent<platform::AudioSource>();
    auto* lerp = o->AddComponent<Lerptext>();
    if (withTick) lerp->tickSound = std::make_shared<platform::AudioClip>("tick", 0.05f);
    return lerp;
  }
  // Every text the counter shows, in order, frame by frame for `seconds` of real time.
  std::vector<std::string> Watch(double seconds) {
    std::vector<std::string> seen;
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      engine.RunFrame();
      if (!text->text.empty() && (seen.empty() || seen.back() != text->text))
        seen.push_back(text->text);
    }
    return seen;
  }
  static std::string Red(int n) {
    return "<color=green>GREAT SHOT!\n DISTANCE </color><color=red>" + std::to_string(n) +
           "</color> METERS";
  }

  platform::NullAudioBackend audio;
  platform::Engine engine;
  platform::Text* text = nullptr;
  platform::AudioSource* source = nullptr;
};

TEST_F(ResultEffects, CountsToFortySevenInStepsOfFiveOnAPausedScreen) {
  Lerptext* lerp = Counter(true);
  lerp->numberLerp = 47;
  lerp->timerToActivate = 0.5f;
  lerp->object().SetActive(true);
  engine.RunFrames(27);  // 0.45 s: still waiting to begin
  EXPECT_TRUE(text->text.empty());
  // The step past the target (50) is put right to 47 in the same frame, so no frame shows it.
  std::vector<std::string> expected;
  for (int n = 5; n <= 45; n += 5) expected.push_back(Red(n));
  expected.push_back(Red(47));
  EXPECT_EQ(Watch(2), expected);
  // One tick per step, 5 to 50, none for the final correction.
  EXPECT_EQ(audio.EntriesOf(platform::AudioCommandKind::kOneShot).size(), 10u);
}

TEST_F(ResultEffects, NoTickWhileTheSourceIsStillPlayingItsOwnClip) {
  // The distance counts in play too, while the source may still be playing another sound.
  engine.time().SetTimeScale(1);
  Lerptext* lerp = Counter(true);
  lerp->numberLerp = 50;
  source->clip = std::make_shared<platform::AudioClip>("fanfare", 0.35f);
  lerp->object().SetActive(true);
  source->Play();
  Watch(1.5);
  // Steps at 0.1 s to 1 s: the three before the clip ends at 0.35 s stay silent.
  EXPECT_EQ(audio.EntriesOf(platform::AudioCommandKind::kOneShot).size(), 7u);
}

TEST_F(ResultEffects, PlainFormAndSteps) {
  // Without the two colours the number is written as it is.
  Lerptext* lerp = Counter();
  lerp->colorRed = false;
  lerp->numberIncrement = 10;
  lerp->numberLerp = 12.5f;
  lerp->textPrefix = "Score ";
  lerp->textSuffex = "!";
  lerp->object().SetActive(true);
  EXPECT_EQ(Watch(1), (std::vector<std::string>{"Score 10!", "Score 12.5!"}));
  EXPECT_TRUE(audio.EntriesOf(platform::AudioCommandKind::kOneShot).empty());  // no tick set

  // Nothing to count: the end at once, always in the plain form.
  for (float target : {0.0f, -3.0f}) {
    Lerptext* none = Counter();
    none->numberLerp = target;
    none->object().SetActive(true);
    engine.RunFrames(2);
    EXPECT_EQ(text->text,
              "GREAT SHOT!\n DISTANCE " + std::string(target == 0 ? "0" : "-3") + " METERS");
  }

  // A count started by hand, from its own start; a new count replaces a running one.
  Lerptext* score = Counter();
  score->object().SetActive(true);  // counts to 0: done at once
  engine.RunFrames(2);
  auto* other = engine.scene().CreateObject("Score")->AddComponent<platform::Text>();
  score->LerpScoreText(20, 40, 99, other, "A", "B", false);
  engine.RunFrames(7);
  score->LerpScoreText(100, 106, 99, other, "C", "D", false);
  engine.RunFrames(30);
  EXPECT_EQ(other->text, "<color=green>C</color><color=red>106</color>D");
}

TEST_F(ResultEffects, RandomTargetOnEveryShowingWhateverWasHandedOver) {
  Lerptext* lerp = Counter();
  lerp->randomnumber = true;
  lerp->minRandomNumber = 10;
  lerp->maxRandomNumber = 13;
  std::set<int> drawn;
  for (int showing = 0; showing < 30; ++showing) {
    lerp->numberLerp = 500;  // what the HUD hands over
    lerp->object().SetActive(true);
    const int n = static_cast<int>(lerp->numberLerp);
    EXPECT_GE(n, 10);
    EXPECT_LT(n, 13);
    drawn.insert(n);
    engine.RunFrames(40);
    EXPECT_EQ(text->text, Red(n));
    lerp->object().SetActive(false);
  }
  EXPECT_EQ(drawn.size(), 3u);
}

TEST_F(ResultEffects, StarsLightAtAFramePaceWhateverTheTimeScale) {
  platform::InputSystem inputSystem(engine);
  SceneObject* panel = engine.scene().CreateObject("Stars");
  panel->AddComponent<platform::AudioSource>();
  std::vector<platform::Ref<SceneObject>> stars;
  for (int i = 0; i < 4; ++i) {
    SceneObject* star = engine.scene().CreateObject("Star", &panel->transform());
    stars.push_back(star);  // lit from a previous showing: the first three go out on reset
  }
  auto* fx = panel->AddComponent<starFxController>();
  fx->starFX = stars;
  fx->ea = 3;
  fx->delay = 0.5f;  // ten frames a star
  fx->StarSound = std::make_shared<platform::AudioClip>("star", 0.2f);
  EXPECT_EQ(starFxController::myStarFxController.get(), fx);

  for (float scale : {0.0f, 1.0f}) {
    SCOPED_TRACE("time scale " + std::to_string(scale));
    engine.time().SetTimeScale(scale);
    audio.Clear();
    if (scale == 1.0f) {
      inputSystem.input().PressKey(platform::Key::kDownArrow);  // light the row again
      engine.RunFrame();
      inputSystem.input().ReleaseKey(platform::Key::kDownArrow);
    } else {
      engine.RunFrame();  // the first frame resets
    }
    EXPECT_FALSE(stars[0]->activeSelf());
    EXPECT_FALSE(stars[2]->activeSelf());
    EXPECT_EQ(fx->currentEa, 0);
    std::vector<int> litAt;
    for (int frame = 1; frame <= 45; ++frame) {
      engine.RunFrame();
      if (static_cast<int>(litAt.size()) < 3 && stars[litAt.size()]->activeSelf())
        litAt.push_back(frame);
    }
    ASSERT_EQ(litAt.size(), 3u);
    EXPECT_NEAR(litAt[0], 10, 1);
    EXPECT_NEAR(litAt[1] - litAt[0], 10, 1);
    EXPECT_NEAR(litAt[2] - litAt[1], 10, 1);
    EXPECT_TRUE(fx->isEnd);
    EXPECT_EQ(fx->currentEa, 0);
    // Each star's sound follows 0.3 s of real time after it lights.
    const auto sounds = audio.EntriesOf(platform::AudioCommandKind::kOneShot);
    ASSERT_EQ(sounds.size(), 2u);  // the third is still due
    engine.RunFrames(20);
    EXPECT_EQ(audio.EntriesOf(platform::AudioCommandKind::kOneShot).size(), 3u);
  }
}

TEST(CounterIncrementTest, CountsHitsAcrossTargets) {
  platform::Engine engine;
  auto* counter = engine.NewScene().CreateObject("Counter")->AddComponent<CounterIncrement>();
  EXPECT_EQ(counter->counter, 0);
  platform::LogCapture log;
  EXPECT_EQ(counter->CounterIncerementFucntion(), 1);
  EXPECT_TRUE(counter->CallMethod("CounterIncerementFucntion"));
  EXPECT_EQ(counter->CounterIncerementFucntion(), 3);
  EXPECT_TRUE(log.Contains("counter incremented value is 2"));
}

}  // namespace
