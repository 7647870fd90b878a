#include "platform/ui/Text.h"

namespace platform {

SNIPER_COMPONENT_TYPE(Text, Component) {
  t.Field("text", &Text::text);
  t.Field("color", &Text::color);
  t.Field("fontSize", &Text::fontSize);
}

}  // namespace platform
