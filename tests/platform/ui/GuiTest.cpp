// The GUI pass keeps the draws of the current frame only, each with the tint it was drawn
// in, and the tint starts white again every frame.

#include "platform/ui/Gui.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"

namespace {

using platform::Color;
using platform::Gui;
using platform::ScreenRect;
using platform::Texture;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kWhite{};

// Draws a red crosshair when asked, then a panel in whatever tint is current.
class GuiTestOverlay : public platform::Component {
  SNIPER_COMPONENT(GuiTestOverlay)

 public:
  // When true, a frame records two draws and leaves the tint red for the panel; when false, only
  // the panel is drawn.
  bool red = true;
  std::shared_ptr<Texture> crosshair = std::make_shared<Texture>("crosshair", 64, 64);
  std::shared_ptr<Texture> panel = std::make_shared<Texture>("panel", 512, 512);

 protected:
  void OnGui() override {
    Gui& gui = Gui::Of(scene().engine());
    if (red) {
      gui.SetColor(kRed);
      gui.DrawTexture({10, 20, 32, 32}, crosshair);
    }
    // Sets no tint of its own, so its recorded colour shows what the pass was left with.
    gui.DrawTexture({0, 0, 100, 50}, panel);
  }
};

SNIPER_COMPONENT_TYPE(GuiTestOverlay, platform::Component) {}

// The same overlay runs for three frames: with the red tint, without it, and disabled. The second
// frame would show a tint or draws carried over from the first.
TEST(GuiTest, DrawsAreKeptPerFrameWithTheirTint) {
  platform::Engine engine;
  GuiTestOverlay* overlay =
      engine.NewScene("t").CreateObject("HUD")->AddComponent<GuiTestOverlay>();
  Gui& gui = Gui::Of(engine);
  EXPECT_EQ(&gui, &Gui::Of(engine)) << "one per engine";

  engine.RunFrame();
  ASSERT_EQ(gui.draws().size(), 2u);
  EXPECT_EQ(gui.draws()[0].texture, overlay->crosshair);
  EXPECT_EQ(gui.draws()[0].color, kRed);
  EXPECT_FLOAT_EQ(gui.draws()[0].rect.x, 10);
  EXPECT_FLOAT_EQ(gui.draws()[0].rect.height, 32);
  EXPECT_EQ(gui.draws()[1].color, kRed) << "the tint holds for later draws of the frame";

  overlay->red = false;
  engine.RunFrame();
  ASSERT_EQ(gui.draws().size(), 1u) << "last frame's draws are gone";
  EXPECT_EQ(gui.draws()[0].texture, overlay->panel);
  EXPECT_EQ(gui.draws()[0].color, kWhite) << "the tint is white again";
  EXPECT_EQ(gui.color(), kWhite);

  overlay->SetEnabled(false);
  engine.RunFrame();
  // Nothing draws in this frame, yet the list is still emptied, so clearing does not depend on a
  // new draw arriving.
  EXPECT_TRUE(gui.draws().empty());
}

// Size and draws are changed on one engine and read on both. The call made outside a frame is
// recorded at once, even with an empty rectangle and no texture, and the second engine keeps its
// default width of 1280.
TEST(GuiTest, EachEngineHasItsOwnPass) {
  platform::Engine a, b;
  Gui::Of(a).SetScreenSize(800, 600);
  Gui::Of(a).DrawTexture({}, nullptr);
  EXPECT_EQ(Gui::Of(a).draws().size(), 1u);
  EXPECT_TRUE(Gui::Of(b).draws().empty());
  EXPECT_FLOAT_EQ(Gui::Of(a).screenWidth(), 800);
  EXPECT_FLOAT_EQ(Gui::Of(b).screenWidth(), 1280);
}

}  // namespace
