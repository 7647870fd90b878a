// EnableOrDisable keeps a panel's button hidden for 1.5 s of game time after each showing and
// shows the challenge text in the challenge mode only.

#include "ui/EnableOrDisable.h"

#include <gtest/gtest.h>

#include <memory>

#include "level/GameManager.h"
#include "platform/core/Engine.h"

namespace {

using platform::SceneObject;
using Mode = GameManager::LevelType;

// The panel starts hidden and carries the component; the button and the text are separate objects
// and not its children, so whatever happens to their own active flags is the component's doing.
class EnableOrDisableTest : public ::testing::Test {
 protected:
  EnableOrDisableTest() {
    // A level manager that only carries its mode: its own hooks stay out of these tests.
    SceneObject* holder = scene.CreateObject("GameManager");
    holder->SetActive(false);
    // Set by hand because the holder stays inactive; the component reads the mode through this
    // shared instance.
    GameManager::instance = holder->AddComponent<GameManager>();
    panel = scene.CreateObject("Failed panel");
    panel->SetActive(false);
    button = scene.CreateObject("Next button");
    text = scene.CreateObject("Challenge text");
    auto* c = panel->AddComponent<EnableOrDisable>();
    c->button = button;
    c->challengeModeText = text;
  }
  // The instance is static and would outlive this scene, so it is cleared for the next test.
  ~EnableOrDisableTest() override { GameManager::instance.Reset(); }

  platform::Engine engine{std::make_unique<platform::ManualClock>(1.0 / 60)};
  platform::Scene& scene = engine.NewScene("Level");
  SceneObject* panel = nullptr;
  SceneObject* button = nullptr;
  SceneObject* text = nullptr;
};

TEST_F(EnableOrDisableTest, TheChallengeTextShowsInTheChallengeModeOnly) {
  for (Mode mode : {Mode::JungleMode, Mode::SafariMode, Mode::ChallangeMode, Mode::FreeRoamMode,
                    Mode::ProMode}) {
    SCOPED_TRACE(static_cast<int>(mode));
    GameManager::instance->levelModes = static_cast<int>(mode);
    // The mode is set before the showing, and the text is checked at once, with no frame in
    // between.
    panel->SetActive(true);
    EXPECT_EQ(text->activeSelf(), mode == Mode::ChallangeMode);
    panel->SetActive(false);
  }
  GameManager::instance.Reset();
  // Shown first, so that finding it hidden proves the panel hid it.
  text->SetActive(true);
  panel->SetActive(true);
  EXPECT_FALSE(text->activeSelf()) << "no level manager, no challenge";
}

TEST_F(EnableOrDisableTest, TheButtonIsHiddenForTheFirstSecondAndAHalfOfEveryShowing) {
  for (int showing = 1; showing <= 2; ++showing) {
    SCOPED_TRACE(showing);
    panel->SetActive(true);
    EXPECT_FALSE(button->activeSelf());
    // 89 frames are 1.483 s, just short of the wait; the next frame makes 90, or 1.5 s.
    engine.RunFrames(89);
    EXPECT_FALSE(button->activeSelf());
    engine.RunFrame();
    EXPECT_TRUE(button->activeSelf());
    panel->SetActive(false);
    EXPECT_FALSE(button->activeSelf()) << "hidden with its panel";
  }
}

TEST_F(EnableOrDisableTest, HidingThePanelEarlyKeepsTheButtonHidden) {
  panel->SetActive(true);
  engine.RunFrames(30);
  panel->SetActive(false);
  // Only 60 frames of the wait were left, so 120 would bring the button up if the wait outlived
  // its panel.
  engine.RunFrames(120);
  EXPECT_FALSE(button->activeSelf());
}

TEST_F(EnableOrDisableTest, ThePauseHoldsTheButtonBack) {
  engine.time().SetTimeScale(0);
  panel->SetActive(true);
  engine.RunFrames(300);
  EXPECT_FALSE(button->activeSelf());
  engine.time().SetTimeScale(1);
  // The full 90 frames are needed after the pause, as none of the 300 paused ones counted.
  engine.RunFrames(90);
  EXPECT_TRUE(button->activeSelf());
}

}  // namespace
