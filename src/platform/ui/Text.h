#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Font.h"

namespace platform {

/// A line or block of interface text. Rich-text colour tags (<color=#rrggbb>...</color>) are
/// kept in `text` and read by the renderer. Lines break between words at the rectangle's
/// edge, never inside one; a text that does not fit its rectangle is drawn smaller, down to
/// kSmallestShare of its size, and what does not fit even then passes the edges as
/// `alignment` says.
class Text : public Component {
  SNIPER_COMPONENT(Text)

 public:
  static constexpr float kSmallestShare = 0.5f;

  std::string text;
  Color color;
  /// In reference pixels of the canvas: the letters grow and shrink with the interface.
  int fontSize = 24;
  TextAlignment alignment = TextAlignment::kUpperLeft;

  void SetText(std::string value) { text = std::move(value); }
};

}  // namespace platform

SNIPER_ENUM(platform::TextAlignment,
            {"UpperLeft", static_cast<int>(platform::TextAlignment::kUpperLeft)},
            {"UpperCenter", static_cast<int>(platform::TextAlignment::kUpperCenter)},
            {"UpperRight", static_cast<int>(platform::TextAlignment::kUpperRight)},
            {"MiddleLeft", static_cast<int>(platform::TextAlignment::kMiddleLeft)},
            {"MiddleCenter", static_cast<int>(platform::TextAlignment::kMiddleCenter)},
            {"MiddleRight", static_cast<int>(platform::TextAlignment::kMiddleRight)},
            {"LowerLeft", static_cast<int>(platform::TextAlignment::kLowerLeft)},
            {"LowerCenter", static_cast<int>(platform::TextAlignment::kLowerCenter)},
            {"LowerRight", static_cast<int>(platform::TextAlignment::kLowerRight)})
