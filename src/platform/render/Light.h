#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

enum class LightType { kDirectional, kPoint, kSpot };

/// A light of the scene. It shines while the component is enabled and its object active.
class Light : public Component {
  SNIPER_COMPONENT(Light)

 public:
  /// "lightType" in scene files: "Directional", "Point" or "Spot".
  LightType type = LightType::kPoint;
  Color color;
  float intensity = 1;
  /// How far a point or spot light reaches, in metres.
  float range = 10;
  /// The full width of a spot light's cone, in degrees.
  float spotAngle = 30;

  /// Shining now: the component enabled and its object active in the hierarchy.
  bool IsLit() const { return IsActiveAndEnabled(); }
};

}  // namespace platform

SNIPER_ENUM(platform::LightType,
            {"Directional", static_cast<int>(platform::LightType::kDirectional)},
            {"Point", static_cast<int>(platform::LightType::kPoint)},
            {"Spot", static_cast<int>(platform::LightType::kSpot)})
