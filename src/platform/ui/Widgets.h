#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/ui/Texture.h"

namespace platform {

/// Where an interface element sits on the canvas: anchors (0..1 of the parent), pivot, the
/// anchored position and size in reference pixels.
class RectTransform : public Component {
  SNIPER_COMPONENT(RectTransform)

 public:
  Vec3 anchorMin = {0.5f, 0.5f, 0};
  Vec3 anchorMax = {0.5f, 0.5f, 0};
  Vec3 pivot = {0.5f, 0.5f, 0};
  Vec3 anchoredPosition;
  Vec3 sizeDelta = {100, 100, 0};
  /// While set, this element and everything below it let pointers through to what lies
  /// beneath, buttons too: a panel on its way out takes no more presses. Hiding the object
  /// clears it, so the next showing blocks again.
  bool passesPointers = false;

 protected:
  void OnDeactivate() override { passesPointers = false; }
};

/// A picture or a flat colour; `fillAmount` cuts it (radial or horizontal bars).
class Image : public Component {
  SNIPER_COMPONENT(Image)

 public:
  std::shared_ptr<Texture> sprite;
  Color color;
  float fillAmount = 1;
  /// Whether the picture keeps a press from what lies below it (the aiming pad, a control
  /// underneath). Panels and controls catch; overlays, hints and banners that only decorate
  /// let pointers through.
  bool catchesPointers = true;
};

/// A value between `minValue` and `maxValue` set by dragging its handle.
class Slider : public Component {
  SNIPER_COMPONENT(Slider)

 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  float value = 0;
  /// Fired, after the change, whenever SetValue changes the value.
  SceneEvent onValueChanged;

  /// Clamps (and rounds with wholeNumbers) and stores; fires onValueChanged on a change.
  void SetValue(float v);
};

}  // namespace platform
