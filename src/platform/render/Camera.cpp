/*
 * Picks a scene's cameras and converts between screen pixels and world points. Both conversions
 * share one perspective model: at distance 1 the view reaches tan(fieldOfView / 2) up and down,
 * and that times the aspect sideways. Neither applies the clip planes.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.h"

namespace platform {

SNIPER_COMPONENT_TYPE(Camera, Component) {
  SNIPER_FIELD(fieldOfView);
  SNIPER_FIELD(nearClip);
  SNIPER_FIELD(farClip);
  SNIPER_FIELD(depth);
  SNIPER_FIELD(cullingMask);
  SNIPER_FIELD(clearColor);
}

Camera* Camera::main(const Scene& scene) {
  for (Camera* c : scene.FindObjectsOfType<Camera>())
    if (c->enabled() && c->object().CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::AllDrawing(const Scene& scene) {
  std::vector<Camera*> out;
  for (Camera* c : scene.FindObjectsOfType<Camera>())
    if (c->enabled()) out.push_back(c);
  // Stable, so cameras of equal depth keep the order the scene gave them.
  std::stable_sort(out.begin(), out.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

Vec3 Camera::ScreenToWorldPoint(float x, float y, float depth, float screenWidth,
                                float screenHeight) const {
  const float aspect = screenHeight > 0 ? screenWidth / screenHeight : 1;
  const float halfHeight = std::tan(fieldOfView * 0.5f * kDegToRad);
  // Maps pixels to -1..1: x = 600 of 800 gives 0.5. A zero width yields the centre.
  const float nx = screenWidth > 0 ? (x / screenWidth) * 2 - 1 : 0;
  const float ny = screenHeight > 0 ? (y / screenHeight) * 2 - 1 : 0;
  // Depth runs along the view axis, not along the slanted ray.
  const Vec3 local{nx * halfHeight * aspect * depth, ny * halfHeight * depth, depth};
  return transform().position() + transform().rotation() * local;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world, float screenWidth, float screenHeight) const {
  const Vec3 local = transform().rotation().Inverse() * (world - transform().position());
  // At or behind the camera plane the divisions below would blow up or mirror the point, so
  // callers must check z before using x and y.
  if (local.z <= 1e-6f) return {0, 0, local.z};
  const float aspect = screenHeight > 0 ? screenWidth / screenHeight : 1;
  const float halfHeight = std::tan(fieldOfView * 0.5f * kDegToRad);
  const float nx = local.x / (local.z * halfHeight * aspect);
  const float ny = local.y / (local.z * halfHeight);
  return {(nx + 1) * 0.5f * screenWidth, (ny + 1) * 0.5f * screenHeight, local.z};
}

}  // namespace platform
