#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

namespace platform {

SNIPER_COMPONENT_TYPE(RectTransform, Component) {
  SNIPER_FIELD(anchorMin);
  SNIPER_FIELD(anchorMax);
  SNIPER_FIELD(pivot);
  SNIPER_FIELD(anchoredPosition);
  SNIPER_FIELD(sizeDelta);
}

SNIPER_COMPONENT_TYPE(Image, Component) {
  SNIPER_FIELD(sprite);
  SNIPER_FIELD(color);
  SNIPER_FIELD(fillAmount);
  SNIPER_FIELD(catchesPointers);
}

SNIPER_COMPONENT_TYPE(Slider, Component) {
  SNIPER_FIELD(minValue);
  SNIPER_FIELD(maxValue);
  SNIPER_FIELD(wholeNumbers);
  SNIPER_FIELD(interactable);
  SNIPER_FIELD(value);
  SNIPER_FIELD(onValueChanged);
  SNIPER_METHOD(SetValue);
}

void Slider::SetValue(float v) {
  // A broken drag or sum must not leave the handle nowhere and fire on every call.
  if (std::isnan(v)) return;
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) {
    v = std::round(v);
    // Rounding may step past an end that is not a whole number; stay on the bar.
    if (v > hi) v = std::floor(hi);
    if (v < lo) v = std::ceil(lo);
  }
  if (v == value) return;
  value = v;
  onValueChanged.Fire();
}

}  // namespace platform
