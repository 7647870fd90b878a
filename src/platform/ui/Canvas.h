#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

/// A screen interface: the elements under it (objects with a RectTransform) are laid out in
/// reference pixels and scaled to the real screen. Canvases draw in rising `sortOrder`, equal
/// orders in hierarchy order; inside a canvas later siblings draw on top. A canvas under
/// another canvas starts its own layout.
class Canvas : public Component {
  SNIPER_COMPONENT(Canvas)

 public:
  static constexpr float kReferenceWidth = 1280;
  static constexpr float kReferenceHeight = 720;

  /// The screen the interface is designed for, in reference pixels (x, y).
  Vec3 referenceResolution = {kReferenceWidth, kReferenceHeight, 0};
  /// 0 scales with the screen's width, 1 with its height; between blends the two
  /// geometrically (0.5 on a screen twice as wide and equally tall scales by sqrt 2).
  float matchWidthOrHeight = 0.5f;
  int sortOrder = 0;

  /// Screen pixels per reference pixel on a screen of this size.
  float ScaleFactor(float screenWidth, float screenHeight) const {
    return ScaleFactor(referenceResolution, matchWidthOrHeight, screenWidth, screenHeight);
  }
  static float ScaleFactor(const Vec3& referenceResolution, float matchWidthOrHeight,
                           float screenWidth, float screenHeight);
};

}  // namespace platform
