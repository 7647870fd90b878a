/*
 * Collects one frame's draws, each with the tint current when it was made; reading or changing the
 * list or tint goes through Refresh first, which clears both once the frame count has changed.
 */
#include "platform/ui/Gui.h"

#include "platform/core/Engine.h"

namespace platform {

Gui& Gui::Of(Engine& engine) {
  return engine.Extension<Gui>();
}

void Gui::Refresh() const {
  const int64_t frame = engine_.time().FrameCount();
  if (frame == frame_) return;
  frame_ = frame;
  draws_.clear();
  color_ = Color{};
}

Color Gui::color() const {
  Refresh();
  return color_;
}

void Gui::SetColor(const Color& c) {
  Refresh();
  color_ = c;
}

void Gui::DrawTexture(const ScreenRect& rect, std::shared_ptr<Texture> texture) {
  Refresh();
  draws_.push_back({rect, std::move(texture), color_});
}

const std::vector<Gui::Draw>& Gui::draws() const {
  Refresh();
  return draws_;
}

}  // namespace platform
