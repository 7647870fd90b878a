#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

/// A line or block of interface text. Rich-text colour tags (<color=#rrggbb>...</color>) are
/// kept in `text` and read by the renderer.
class Text : public Component {
  SNIPER_COMPONENT(Text)

 public:
  std::string text;
  Color color;
  int fontSize = 24;

  void SetText(std::string value) { text = std::move(value); }
};

}  // namespace platform
