#pragma once

#include "platform/core/Engine.h"

namespace platform {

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

 private:
  Engine& engine_;
};

}  // namespace platform
