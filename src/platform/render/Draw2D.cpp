/*
 * Collects a frame's 2D draw calls into a list that is read back through commands(). Adding and
 * reading both go through Refresh, which empties the list once the engine's frame count has moved
 * on, so no caller resets it. Quad, FittedText and Circle are thin forms of FilledQuad, Text and
 * Ring, which build the commands.
 */
#include "platform/render/Draw2D.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace platform {

Draw2D& Draw2D::Of(Engine& engine) {
  return engine.Extension<Draw2D>();
}

// Const over mutable members because commands() needs it too: read in a frame that drew nothing,
// the list would otherwise still hold the last frame's commands.
void Draw2D::Refresh() const {
  const int64_t frame = engine_.time().FrameCount();
  if (frame == frame_) return;
  frame_ = frame;
  commands_.clear();
}

void Draw2D::Quad(const ScreenRect& rect, const Color& color, std::shared_ptr<Texture> texture) {
  FilledQuad(rect, color, std::move(texture), 1, FillMethod::kHorizontal);
}

void Draw2D::FilledQuad(const ScreenRect& rect, const Color& color,
                        std::shared_ptr<Texture> texture, float fill, FillMethod method) {
  Refresh();
  Command c;
  c.kind = Command::Kind::kQuad;
  c.rect = rect;
  c.color = color;
  c.texture = std::move(texture);
  c.fill = Clamp01(fill);
  c.fillMethod = method;
  commands_.push_back(std::move(c));
}

void Draw2D::Text(const ScreenRect& rect, std::string text, float size, const Color& color,
                  TextAlignment alignment, bool wrap) {
  Refresh();
  Command c;
  c.kind = Command::Kind::kText;
  c.rect = rect;
  c.color = color;
  c.text = std::move(text);
  c.size = size;
  c.alignment = alignment;
  c.wrap = wrap;
  commands_.push_back(std::move(c));
}

void Draw2D::FittedText(const ScreenRect& rect, std::string text, float size, float minSize,
                        const Color& color, TextAlignment alignment) {
  Text(rect, std::move(text), size, color, alignment, true);
  // Text has just appended its command, so back() is that one.
  commands_.back().minSize = minSize;
}

void Draw2D::Circle(float centerX, float centerY, float radius, const Color& color) {
  Ring(centerX, centerY, 0, radius, color);
}

void Draw2D::Ring(float centerX, float centerY, float innerRadius, float outerRadius,
                  const Color& color) {
  Refresh();
  Command c;
  c.kind = innerRadius > 0 ? Command::Kind::kRing : Command::Kind::kCircle;
  c.color = color;
  c.centerX = centerX;
  c.centerY = centerY;
  // Made non-negative first, since std::clamp needs an upper bound no lower than its lower one. An
  // inner radius of 8 in an outer one of 5 becomes 5.
  c.radius = std::max(0.0f, outerRadius);
  c.innerRadius = std::clamp(innerRadius, 0.0f, c.radius);
  // Centre (100, 50) with radius 10 gives {90, 40, 20, 20}.
  c.rect = {centerX - c.radius, centerY - c.radius, 2 * c.radius, 2 * c.radius};
  commands_.push_back(std::move(c));
}

const std::vector<Draw2D::Command>& Draw2D::commands() const {
  Refresh();
  return commands_;
}

bool Draw2D::MeasureText(std::string_view text, float size, float* width, float* height) {
  return Font::Default().Measure(text, size, width, height);
}

}  // namespace platform
