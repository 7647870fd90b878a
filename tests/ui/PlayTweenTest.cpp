// Showing an object with PlayTween replays its position and scale tweens from their start
// values, with every setting and completion call of the tweens kept.

#include "ui/PlayTween.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/tween/TweenComponents.h"
#include "platform/ui/Widgets.h"

namespace {

using platform::SceneObject;
using platform::TweenPosition;
using platform::TweenScale;
using platform::Vec3;

// The popup built here carries a position tween, a scale tween and PlayTween, and the clock steps
// 1/60 s a frame, so a moment in a play is a frame count. The move needs 0.1 + 0.5 s, or 36
// frames; the growth needs 0.25 s, or 15.
class PlayTweenTest : public ::testing::Test {
 protected:
  PlayTweenTest() {
    popup = scene.CreateObject("Reward popup");
    // Hidden before any component goes on, so nothing plays until a test shows the popup, and a
    // test can still change a tween first.
    popup->SetActive(false);
    rect = popup->AddComponent<platform::RectTransform>();
    image = popup->AddComponent<platform::Image>();
    auto* move = popup->AddComponent<TweenPosition>();
    move->from = {0, -300, 0};
    move->to = {0, 40, 0};
    move->duration = 0.5f;
    move->startDelay = 0.1f;
    move->curve = platform::Ease::kOutCubic;
    // The counts live in the fixture rather than on a tween, so they carry on when a showing
    // replaces the tweens with copies.
    move->onFinished.AddListener([this] { ++moveFinished; });
    auto* grow = popup->AddComponent<TweenScale>();
    grow->from = {0.2f, 0.2f, 0.2f};
    grow->to = {1, 1, 1};
    grow->duration = 0.25f;
    grow->onFinished.AddListener([this] { ++growFinished; });
    popup->AddComponent<PlayTween>();
  }

  Vec3 position() const { return rect->anchoredPosition; }
  Vec3 scale() const { return popup->transform().localScale(); }

  // Declared before the scene, whose initializer calls it. The constructor body runs after these
  // initializers, so it can already create objects.
  platform::Engine engine{std::make_unique<platform::ManualClock>(1.0 / 60)};
  platform::Scene& scene = engine.NewScene("Level");
  SceneObject* popup = nullptr;
  platform::RectTransform* rect = nullptr;
  platform::Image* image = nullptr;
  int moveFinished = 0;
  int growFinished = 0;
};

TEST_F(PlayTweenTest, EveryShowingPlaysFromTheStartValuesWithTheSameSettings) {
  for (int showing = 1; showing <= 3; ++showing) {
    SCOPED_TRACE(showing);
    popup->SetActive(true);
    EXPECT_EQ(position(), (Vec3{0, -300, 0}));
    EXPECT_EQ(scale(), (Vec3{0.2f, 0.2f, 0.2f}));
    engine.RunFrames(6);  // the 0.1 s start delay
    EXPECT_EQ(position(), (Vec3{0, -300, 0}));
    engine.RunFrame();
    EXPECT_GT(position().y, -300);
    engine.RunFrames(29);  // 0.1 + 0.5 s
    EXPECT_EQ(position(), (Vec3{0, 40, 0}));
    EXPECT_EQ(scale(), Vec3::One());
    EXPECT_EQ(moveFinished, showing);
    EXPECT_EQ(growFinished, showing);

    // One copy of each tween is left, set up as the scene set the first.
    ASSERT_EQ(popup->GetComponents<TweenPosition>().size(), 1u);
    ASSERT_EQ(popup->GetComponents<TweenScale>().size(), 1u);
    // Looked up again after the play, because a pointer taken before the showing may name a tween
    // that has since been replaced.
    const TweenPosition* move = popup->GetComponent<TweenPosition>();
    EXPECT_EQ(move->from, (Vec3{0, -300, 0}));
    EXPECT_EQ(move->to, (Vec3{0, 40, 0}));
    EXPECT_EQ(move->curve, platform::Ease::kOutCubic);
    EXPECT_FLOAT_EQ(move->duration, 0.5f);
    EXPECT_FLOAT_EQ(move->startDelay, 0.1f);
    EXPECT_TRUE(image->enabled());
    popup->SetActive(false);
  }
}

TEST_F(PlayTweenTest, APlayCutShortByHidingStartsOverAtTheNextShowing) {
  popup->SetActive(true);
  // 20 frames are 0.33 s, which puts the cut about 0.23 s into the 0.5 s move.
  engine.RunFrames(20);
  const float halfway = position().y;
  ASSERT_GT(halfway, -300);
  popup->SetActive(false);
  popup->SetActive(true);
  EXPECT_EQ(position(), (Vec3{0, -300, 0}));
  // One frame short of the full 36. A play that merely resumed would have needed 16 more and would
  // already stand at 40.
  engine.RunFrames(35);
  EXPECT_LT(position().y, 40) << "the whole play again, not the rest of the old one";
  engine.RunFrame();
  EXPECT_EQ(position(), (Vec3{0, 40, 0}));
  EXPECT_EQ(moveFinished, 1);
}

TEST_F(PlayTweenTest, ACopyKeepsTheTweensClock) {
  popup->GetComponent<TweenPosition>()->ignoreTimeScale = false;
  engine.time().SetTimeScale(0);
  popup->SetActive(true);
  engine.RunFrames(60);
  EXPECT_EQ(position(), (Vec3{0, -300, 0})) << "a game-time tween stands still while paused";
  EXPECT_EQ(scale(), Vec3::One()) << "a real-time one plays";
}

TEST_F(PlayTweenTest, AnObjectWithoutTweensIsLeftAlone) {
  SceneObject* plain = scene.CreateObject("Plain");
  plain->SetActive(false);
  plain->transform().SetLocalPosition({1, 2, 3});
  plain->AddComponent<PlayTween>();
  plain->SetActive(true);
  engine.RunFrame();
  EXPECT_EQ(plain->transform().localPosition(), (Vec3{1, 2, 3}));
  // The one component is PlayTween itself, so no tween was added.
  EXPECT_EQ(plain->components().size(), 1u);
}

}  // namespace
