// The interface reaches the 2D layer: pictures, texts on buttons, held and greyed looks.

#include "platform/ui/UiRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/Draw2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Notice.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toast.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"
#include "support/RunFor.h"

namespace {

using platform::Draw2D;

// Builds small interfaces, runs a frame, has UiRenderer::Submit turn them into drawing commands
// and reads those back from Draw2D. Colours, sizes and alignment are checked on the commands
// themselves, so nothing has to be drawn on a screen. The later tests stop game time and let real
// time pass, to follow messages that vanish by themselves.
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
  // One object gives two commands, and the picture has to come before the text or it would cover
  // the label.
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].kind, Draw2D::Command::Kind::kQuad);
  EXPECT_EQ(commands[0].color, (platform::Color{1, 0, 0, 1}));
  // Centred on a 1280x720 canvas, measured from the top-left.
  EXPECT_FLOAT_EQ(commands[0].rect.x, 540);
  // The 200x100 button leaves (1280 - 200) / 2 = 540 on the left and (720 - 100) / 2 = 310 above.
  EXPECT_FLOAT_EQ(commands[0].rect.y, 310);
  EXPECT_EQ(commands[1].kind, Draw2D::Command::Kind::kText);
  EXPECT_EQ(commands[1].text, "FIRE");

  // Pressing the button directly keeps it held until Release, with no pointer or router involved.
  button->Press();
  engine.RunFrame();
  platform::UiRenderer::Submit(engine);
  EXPECT_LT(Draw2D::Of(engine).commands()[0].color.r, 1.0f);  // held looks darker

  button->Release();
  button->interactable = false;
  engine.RunFrame();
  platform::UiRenderer::Submit(engine);
  const platform::Color grey = Draw2D::Of(engine).commands()[0].color;
  // The picture is pure red, so red and green can only be equal once the greyed look has taken its
  // hue away.
  EXPECT_FLOAT_EQ(grey.r, grey.g);  // greyed
  fire->SetActive(false);
  engine.RunFrame();
  platform::UiRenderer::Submit(engine);
  EXPECT_TRUE(Draw2D::Of(engine).commands().empty());
}

TEST(UiRendererTest, TextsGrowAndShrinkWithTheCanvasAndKeepTheirAlignment) {
  platform::Engine engine;
  platform::Scene& scene = engine.NewScene();
  platform::SceneObject* canvas = scene.CreateObject("Canvas");
  canvas->AddComponent<platform::Canvas>();
  // A title across the top of the screen, centred in its band.
  platform::SceneObject* title = scene.CreateObject("Title", &canvas->transform());
  auto* rect = title->AddComponent<platform::RectTransform>();
  rect->anchorMin = {0, 1, 0};
  rect->anchorMax = {1, 1, 0};
  rect->pivot = {0.5f, 1, 0};
  rect->anchoredPosition = {0, -40, 0};
  // The anchors stretch the title along the whole top edge, so the width is relative: 80 less than
  // the canvas, or 1200 of 1280. The height is a plain 60.
  rect->sizeDelta = {-80, 60, 0};
  auto* label = title->AddComponent<platform::Text>();
  label->text = "Objective";
  label->fontSize = 40;
  label->alignment = platform::TextAlignment::kUpperCenter;

  for (const auto& [w, h] : {std::pair{1280.0f, 720.0f}, {800.0f, 450.0f}, {640.0f, 360.0f}}) {
    platform::Gui::Of(engine).SetScreenSize(w, h);
    engine.RunFrame();
    platform::UiRenderer::Submit(engine);
    const auto& commands = Draw2D::Of(engine).commands();
    ASSERT_EQ(commands.size(), 1u);
    // All three screens are 16:9, so the height alone gives the scale: 1, 0.625 and 0.5, which
    // makes the 40 point title 40, 25 and 20.
    const float scale = h / 720;
    EXPECT_FLOAT_EQ(commands[0].size, 40 * scale) << w;
    EXPECT_FLOAT_EQ(commands[0].minSize, 40 * scale * platform::Text::kSmallestShare) << w;
    EXPECT_EQ(commands[0].alignment, platform::TextAlignment::kUpperCenter);

    // Laid out as drawn: one line, its middle on the screen's.
    const std::vector<platform::UiElement> elements = platform::UiLayout::Collect(scene, w, h);
    ASSERT_EQ(elements.size(), 1u);
    platform::Font::Layout layout;
    // Without a font there are no glyphs to measure, so the test is skipped here, after the
    // command checks for the first size have run.
    if (!platform::UiRenderer::LayOutText(elements[0], h, platform::Font::Default(), layout))
      GTEST_SKIP() << "the game's font is not installed";
    EXPECT_EQ(layout.lines, 1) << w;
    // The limits start the wrong way round so that the first glyph replaces both.
    float left = 1e9f, right = -1e9f;
    for (const auto& g : layout.glyphs) {
      left = std::min(left, g.x0);
      right = std::max(right, g.x1);
    }
    EXPECT_NEAR((left + right) / 2, w / 2, 2) << w;
    // The title fits its band, so it keeps its full size and is not shrunk towards minSize.
    EXPECT_NEAR(layout.pixelSize, 40 * scale, 0.5f) << w;
  }
}

}  // namespace

// A notice lies over the interface for its seconds of real time, paused or not, then goes.
TEST(UiRendererTest, ANoticeShowsOverEverythingForItsTime) {
  platform::Engine engine;
  engine.NewScene();
  // With game time standing still, only real time can make the notice go away.
  engine.time().SetTimeScale(0);
  platform::Notice::Of(engine).Show("Progress could not be saved", 1);
  auto noticeDrawn = [&engine] {
    platform::UiRenderer::Submit(engine);
    for (const Draw2D::Command& c : Draw2D::Of(engine).commands())
      if (c.text == "Progress could not be saved") return true;
    return false;
  };
  engine.RunFrame();
  EXPECT_TRUE(noticeDrawn());
  // With frames of a sixtieth of a second, 31 of them last about 0.52 s and 71 about 1.18 s, on
  // either side of the one second asked for.
  engine.RunFrames(30);
  EXPECT_TRUE(noticeDrawn());
  engine.RunFrames(40);
  EXPECT_FALSE(noticeDrawn());
  EXPECT_TRUE(platform::Notice::Of(engine).Current().empty());
}

// A toast shows 2 s of real time, paused or not, fades over half a second, and a new one takes
// its place.
TEST(UiRendererTest, AToastShowsForTwoSecondsThenFadesAway) {
  platform::Engine engine;
  engine.NewScene();
  engine.time().SetTimeScale(0);
  platform::Toast& toast = platform::Toast::Of(engine);
  // Gives the opacity the text is drawn with, or 0 if it is not drawn at all. The return type is
  // written out because the returns mix float and int.
  const auto drawn = [&engine](const std::string& text) -> float {
    platform::UiRenderer::Submit(engine);
    for (const Draw2D::Command& c : Draw2D::Of(engine).commands())
      if (c.text == text) return c.color.a;
    return 0;
  };
  engine.RunFrame();
  toast.Show("No Video is Availble, Please Try Later.");
  support::RunFor(engine, 1.95);
  EXPECT_EQ(drawn("No Video is Availble, Please Try Later."), 1.0f);
  // Now 2.25 s in, halfway through the fade, so the opacity should be near 0.5. The next step, to
  // 2.55 s, passes the end at 2.5 s.
  support::RunFor(engine, 0.3);
  const float fading = drawn("No Video is Availble, Please Try Later.");
  EXPECT_GT(fading, 0.2f);
  EXPECT_LT(fading, 0.8f);
  support::RunFor(engine, 0.3);
  EXPECT_EQ(drawn("No Video is Availble, Please Try Later."), 0.0f);
  EXPECT_TRUE(toast.Current().empty());

  toast.Show("first");
  engine.RunFrame();
  // The second toast comes while the first still has most of its time left, so it must replace it
  // and not wait behind it.
  toast.Show("second");
  engine.RunFrame();
  EXPECT_EQ(drawn("first"), 0.0f);
  EXPECT_EQ(drawn("second"), 1.0f);
}
