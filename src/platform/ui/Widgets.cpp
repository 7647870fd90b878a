#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

namespace platform {

SNIPER_COMPONENT_TYPE(RectTransform, Component) {
  t.Field("anchorMin", &RectTransform::anchorMin);
  t.Field("anchorMax", &RectTransform::anchorMax);
  t.Field("pivot", &RectTransform::pivot);
  t.Field("anchoredPosition", &RectTransform::anchoredPosition);
  t.Field("sizeDelta", &RectTransform::sizeDelta);
}

SNIPER_COMPONENT_TYPE(Image, Component) {
  t.Field("sprite", &Image::sprite);
  t.Field("color", &Image::color);
  t.Field("fillAmount", &Image::fillAmount);
  t.Field("catchesPointers", &Image::catchesPointers);
}

SNIPER_COMPONENT_TYPE(Slider, Component) {
  t.Field("minValue", &Slider::minValue);
  t.Field("maxValue", &Slider::maxValue);
  t.Field("wholeNumbers", &Slider::wholeNumbers);
  t.Field("interactable", &Slider::interactable);
  t.Field("value", &Slider::value);
  t.Field("onValueChanged", &Slider::onValueChanged);
  t.Method("SetValue", &Slider::SetValue);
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
