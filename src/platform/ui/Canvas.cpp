#include "platform/ui/Canvas.h"

#include <cmath>

namespace platform {

SNIPER_COMPONENT_TYPE(Canvas, Component) {
  SNIPER_FIELD(referenceResolution);
  SNIPER_FIELD(matchWidthOrHeight);
  SNIPER_FIELD(sortOrder);
}

namespace {
bool Usable(float v) {
  return std::isfinite(v) && v > 0;
}
}  // namespace

float Canvas::ScaleFactor(const Vec3& referenceResolution, float matchWidthOrHeight,
                          float screenWidth, float screenHeight) {
  // A broken reference size or a minimised window must not shrink the interface to nothing
  // or blow it up: the unusable side is left out, and with neither the scale is 1.
  const bool byWidth = Usable(referenceResolution.x) && Usable(screenWidth);
  const bool byHeight = Usable(referenceResolution.y) && Usable(screenHeight);
  if (!byWidth && !byHeight) return 1;
  const float w = byWidth ? std::log2(screenWidth / referenceResolution.x) : 0;
  const float h = byHeight ? std::log2(screenHeight / referenceResolution.y) : 0;
  float match = std::isnan(matchWidthOrHeight) ? 0.5f : Clamp01(matchWidthOrHeight);
  if (!byWidth) match = 1;
  if (!byHeight) match = 0;
  return std::exp2(Lerp(w, h, match));
}

}  // namespace platform
