#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Texture.h"

namespace platform {

class Engine;

/// A rectangle on the screen in pixels, from the top-left corner (the GUI pass's own frame).
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
};

/// The immediate-mode GUI pass: components draw from their GUI hook. Every draw is kept for
/// this frame's list, which the renderer draws on top and tests read back.
class Gui {
 public:
  struct Draw {
    ScreenRect rect;
    std::shared_ptr<Texture> texture;
    Color color;
  };

  explicit Gui(Engine& engine) : engine_(engine) {}
  /// The GUI of `engine` (one per engine).
  static Gui& Of(Engine& engine);

  /// Tint of the next draws; white again at every new frame.
  Color color() const;
  void SetColor(const Color& c);
  void DrawTexture(const ScreenRect& rect, std::shared_ptr<Texture> texture);
  float screenWidth() const { return screenWidth_; }
  float screenHeight() const { return screenHeight_; }
  void SetScreenSize(float width, float height) {
    screenWidth_ = width;
    screenHeight_ = height;
  }
  /// The draws of this frame's GUI pass so far.
  const std::vector<Draw>& draws() const;

 private:
  void Refresh() const;
  Engine& engine_;
  mutable int64_t frame_ = -1;
  mutable Color color_;
  mutable std::vector<Draw> draws_;
  float screenWidth_ = 1280;
  float screenHeight_ = 720;
};

}  // namespace platform
