/*
 * Keeps a line's points and lists the line in its scene's RenderRegistry while it is active. The
 * setters change only `positions`; WorldPositions converts them on each call, so local points
 * follow the object's current transform.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

SNIPER_COMPONENT_TYPE(LineRenderer, Component) {
  SNIPER_FIELD(positions);
  SNIPER_FIELD(width);
  SNIPER_FIELD(color);
  SNIPER_FIELD(useWorldSpace);
  SNIPER_METHOD(SetPositionCount);
}

// Growing keeps the existing points and appends default ones, shrinking drops the tail, and a
// negative count empties the line.
void LineRenderer::SetPositionCount(int count) {
  if (count > kMaxPositions) {
    Log::Line("LineRenderer " + object().Path() + ": " + std::to_string(count) +
              " positions asked for; a line has at most " + std::to_string(kMaxPositions));
    count = kMaxPositions;
  }
  positions.resize(static_cast<size_t>(std::max(0, count)));
}

void LineRenderer::SetPosition(int index, const Vec3& position) {
  if (index < 0 || index >= positionCount()) {
    Log::Line("LineRenderer " + object().Path() + ": no position " + std::to_string(index) +
              " (it has " + std::to_string(positionCount()) + ")");
    return;
  }
  positions[static_cast<size_t>(index)] = position;
}

// Unlike SetPosition, an index out of range is not logged; it gives a default Vec3.
Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return {};
  return positions[static_cast<size_t>(index)];
}

std::vector<Vec3> LineRenderer::WorldPositions() const {
  if (useWorldSpace) return positions;
  std::vector<Vec3> out;
  out.reserve(positions.size());
  for (const Vec3& p : positions) out.push_back(transform().TransformPoint(p));
  return out;
}

void LineRenderer::OnActivate() {
  RenderRegistry::Add(scene().Extension<RenderRegistry>().lines, this);
}

// Must name the same list as OnActivate, which put this object's raw pointer there.
void LineRenderer::OnDeactivate() {
  RenderRegistry::Remove(scene().Extension<RenderRegistry>().lines, this);
}

}  // namespace platform
