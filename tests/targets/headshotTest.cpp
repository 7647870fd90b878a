// The head-shot banner: it pops open each time it is shown and closes 1.5 seconds later.

#include "targets/headshot.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/tween/TweenComponents.h"
#include "support/RunFor.h"

namespace {

using platform::SceneObject;
using support::RunFor;

class HeadshotTest : public ::testing::Test {
 protected:
  void SetUp() override { scene = &engine.NewScene("Hud"); }

  // Seconds at 60 frames a second.
  float Scale() const { return banner->transform().localScale().x; }

  platform::Engine engine;
  platform::Scene* scene = nullptr;
  SceneObject* banner = nullptr;
};

TEST_F(HeadshotTest, EachShowingOpensTheBannerAndClosesItAgain) {
  // The scene's tween may or may not play by itself when shown; the banner plays it either way.
  for (bool playsByItself : {false, true}) {
    SCOPED_TRACE(playsByItself ? "tween plays on activation" : "tween waits");
    scene = &engine.NewScene("Hud");
    banner = scene->CreateObject("HeadShotBanner");
    banner->SetActive(false);
    auto* pop = banner->AddComponent<platform::TweenScale>();
    pop->from = {0, 0, 0};
    pop->to = {1, 1, 1};
    pop->duration = 0.25f;
    pop->playOnActivate = playsByItself;
    pop->Sample(0);
    banner->AddComponent<headshot>();

    for (int showing = 0; showing < 2; ++showing) {
      banner->SetActive(true);
      RunFor(engine, 0.5f);
      EXPECT_FLOAT_EQ(Scale(), 1) << showing;
      RunFor(engine, 0.95f);
      EXPECT_FLOAT_EQ(Scale(), 1) << showing;
      RunFor(engine, 0.4f);  // 1.5 s after the showing it plays again, back to closed
      EXPECT_FLOAT_EQ(Scale(), 0) << showing;
      banner->SetActive(false);
      RunFor(engine, 0.2f);
    }
  }
}

}  // namespace
