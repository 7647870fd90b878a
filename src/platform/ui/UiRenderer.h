#pragma once

#include "platform/core/Engine.h"
#include "platform/render/Font.h"

namespace platform {

struct UiElement;

/// Draws the interface: every frame it lays the canvases out and hands their pictures, texts,
/// buttons and sliders to the 2D layer, top-most last. Buttons look pressed while held and
/// greyed while not interactable.
///
/// Adds itself to the engine's systems; removes itself when destroyed.
class UiRenderer final : public EngineSystem {
 public:
  explicit UiRenderer(Engine& engine);
  ~UiRenderer() override;
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  void UpdateViews(Engine& engine) override { Submit(engine); }
  /// Fills this frame's 2D list from the current scene's interface.
  static void Submit(Engine& engine);
  /// Where the letters of `element`'s text go on a screen `screenHeight` tall, as Submit has
  /// them drawn (in `font`, at the canvas's scale). False without a text or a font.
  static bool LayOutText(const UiElement& element, float screenHeight, Font& font,
                         Font::Layout& out);

 private:
  Engine& engine_;
};

}  // namespace platform
