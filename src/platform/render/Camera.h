#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Scene;

/// A view into the scene. Every enabled camera on an active object draws, in `depth` order;
/// `cullingMask` says which layers it draws (the weapon-view camera draws only the rifle).
class Camera : public Component {
  SNIPER_COMPONENT(Camera)

 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 3000;
  float depth = 0;
  int cullingMask = -1;  // bits of the layers drawn; -1: all
  uint32_t layerMask() const { return static_cast<uint32_t>(cullingMask); }
  /// Clear the colour (true) or only depth (false, for cameras drawn over others).
  bool clearColor = true;

  /// The enabled camera tagged "MainCamera" on an active object, or null.
  static Camera* main(const Scene& scene);
  /// Every enabled camera on an active object, by depth.
  static std::vector<Camera*> AllDrawing(const Scene& scene);

  /// The world point under screen point (x, y in pixels from bottom-left) at `depth` metres
  /// in front of the camera; depth 0 is the camera's own position.
  Vec3 ScreenToWorldPoint(float x, float y, float depth, float screenWidth,
                          float screenHeight) const;
  /// Where a world point lands on the screen (pixels from bottom-left; z = depth in front).
  Vec3 WorldToScreenPoint(const Vec3& world, float screenWidth, float screenHeight) const;
};

}  // namespace platform
