// The 2D layer's list: what the interface asks for this frame, and a fresh list each frame.

#include "platform/render/Draw2D.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"

namespace platform {
namespace {

TEST(Draw2DTest, TheListHoldsThisFramesCommandsInOrder) {
  Engine engine;
  Draw2D& d = Draw2D::Of(engine);
  EXPECT_EQ(&Draw2D::Of(engine), &d);
  engine.RunFrame();
  auto scope = std::make_shared<Texture>("scope", 1024, 1024);
  d.Quad({0, 0, 100, 50}, {1, 0, 0, 1});
  d.FilledQuad({10, 10, 20, 20}, {1, 1, 1, 1}, scope, 1.7f, FillMethod::kRadial);
  d.Text({5, 5, 200, 40}, "<color=#ffcc00>100</color> coins", 28, {1, 1, 1, 1},
         TextAlignment::kMiddleRight, false);
  d.Ring(640, 360, 300, 320, {0, 0, 0, 1});
  d.Circle(10, 20, 5, {1, 1, 1, 0.5f});
  d.Ring(0, 0, 50, 20, {});  // inner past outer: a disc
  const auto& list = d.commands();
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[0].kind, Draw2D::Command::Kind::kQuad);
  EXPECT_FALSE(list[0].texture);
  EXPECT_EQ(list[1].texture, scope);
  EXPECT_FLOAT_EQ(list[1].fill, 1);
  EXPECT_EQ(list[1].fillMethod, FillMethod::kRadial);
  EXPECT_EQ(list[2].kind, Draw2D::Command::Kind::kText);
  EXPECT_EQ(list[2].alignment, TextAlignment::kMiddleRight);
  EXPECT_FALSE(list[2].wrap);
  EXPECT_FLOAT_EQ(list[2].size, 28);
  EXPECT_EQ(list[3].kind, Draw2D::Command::Kind::kRing);
  EXPECT_FLOAT_EQ(list[3].rect.x, 320);
  EXPECT_FLOAT_EQ(list[3].rect.width, 640);
  EXPECT_EQ(list[4].kind, Draw2D::Command::Kind::kCircle);
  EXPECT_FLOAT_EQ(list[5].innerRadius, 20);

  // What the last frame asked for is gone in the next one; nothing builds up without a window.
  engine.RunFrame();
  EXPECT_TRUE(d.commands().empty());
  for (int i = 0; i < 100; ++i) {
    d.Quad({0, 0, 1, 1}, {});
    engine.RunFrame();
  }
  EXPECT_TRUE(d.commands().empty());
}

}  // namespace
}  // namespace platform
