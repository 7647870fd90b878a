// The interface reaches the 2D layer: pictures, texts on buttons, held and greyed looks.

#include "platform/ui/UiRenderer.h"

#include <gtest/gtest.h>

#include "platform/render/Draw2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"

namespace {

using platform::Draw2D;

TEST(UiRendererTest, ButtonsAndTextsReachThe2DLayerInOrder) {
  platform::Engine engine;
  platform::Scene& scene = engine.NewScene();
  platform::SceneObject* canvas = scene.CreateObject("Canvas");
  canvas->AddComponent<platform::Canvas>();
  platform::SceneObject* fire = scene.CreateObject("Fire", &canvas->transform());
  auto* rect = fire->AddComponent<platform::RectTransform>();
  rect->anchoredPosition = {0, 0, 0};
  rect->sizeDelta = {200, 100, 0};
  auto* image = fire->AddComponent<platform::Image>();
  image->color = {1, 0, 0, 1};
  auto* button = fire->AddComponent<platform::Button>();
  auto* label = fire->AddComponent<platform::Text>();
  label->text = "FIRE";

  engine.RunFrame();
  platform::UiRenderer::Submit(engine);
  const auto& commands = Draw2D::Of(engine).commands();
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].kind, Draw2D::Command::Kind::kQuad);
  EXPECT_EQ(commands[0].color, (platform::Color{1, 0, 0, 1}));
  // Centred on a 1280x720 canvas, measured from the top-left.
  EXPECT_FLOAT_EQ(commands[0].rect.x, 540);
  EXPECT_FLOAT_EQ(commands[0].rect.y, 310);
  EXPECT_EQ(commands[1].kind, Draw2D::Command::Kind::kText);
  EXPECT_EQ(commands[1].text, "FIRE");

  button->Press();
  engine.RunFrame();
  platform::UiRenderer::Submit(engine);
  EXPECT_LT(Draw2D::Of(engine).commands()[0].color.r, 1.0f);  // held looks darker

  button->Release();
  button->interactable = false;
  engine.RunFrame();
  platform::UiRenderer::Submit(engine);
  const platform::Color grey = Draw2D::Of(engine).commands()[0].color;
  EXPECT_FLOAT_EQ(grey.r, grey.g);  // greyed
  fire->SetActive(false);
  engine.RunFrame();
  platform::UiRenderer::Submit(engine);
  EXPECT_TRUE(Draw2D::Of(engine).commands().empty());
}

}  // namespace
