// ReverseAnim pops its object up with the scale tween and shrinks it back 4 s of game time
// later, once per showing.

#include "ui/ReverseAnim.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/tween/TweenComponents.h"

namespace {

using platform::SceneObject;
using platform::Vec3;

class ReverseAnimTest : public ::testing::Test {
 protected:
  ReverseAnimTest() {
    banner = scene.CreateObject("Head shot banner");
    banner->SetActive(false);
    auto* grow = banner->AddComponent<platform::TweenScale>();
    grow->from = Vec3::Zero();
    grow->to = Vec3::One();
    grow->duration = 0.5f;
    grow->playOnActivate = false;
    banner->AddComponent<ReverseAnim>();
  }
  float scale() const { return banner->transform().localScale().x; }

  platform::Engine engine{std::make_unique<platform::ManualClock>(1.0 / 60)};
  platform::Scene& scene = engine.NewScene("Level");
  SceneObject* banner = nullptr;
};

TEST_F(ReverseAnimTest, GrowsThenShrinksBackFourSecondsLater) {
  banner->SetActive(true);
  engine.RunFrames(30);
  EXPECT_EQ(scale(), 1);
  engine.RunFrames(210);  // 4 s: the reverse starts now and moves from the next frame
  EXPECT_EQ(scale(), 1);
  engine.RunFrames(15);
  EXPECT_NEAR(scale(), 0.5f, 1e-4);
  engine.RunFrames(15);
  EXPECT_EQ(scale(), 0);
  engine.RunFrames(600);
  EXPECT_EQ(scale(), 0) << "it does not repeat";
}

TEST_F(ReverseAnimTest, HidingBeforeTheReverseCancelsIt) {
  banner->SetActive(true);
  engine.RunFrames(120);
  banner->SetActive(false);
  engine.RunFrames(30);
  banner->SetActive(true);
  // The first showing's reverse would have come 1.5 s into this one.
  engine.RunFrames(239);
  EXPECT_EQ(scale(), 1);
  engine.RunFrames(31);
  EXPECT_EQ(scale(), 0);
}

TEST_F(ReverseAnimTest, TheHoldCountsGameTime) {
  engine.time().SetTimeScale(0);
  banner->SetActive(true);
  engine.RunFrames(600);
  EXPECT_EQ(scale(), 1) << "the real-time tween grew; the paused wait holds";
  engine.time().SetTimeScale(1);
  engine.RunFrames(270);
  EXPECT_EQ(scale(), 0);
}

}  // namespace
