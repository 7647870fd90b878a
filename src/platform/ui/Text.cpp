/*
 * Registers the text component's type and its fields with reflection.
 */
#include "platform/ui/Text.h"

namespace platform {

SNIPER_COMPONENT_TYPE(Text, Component) {
  SNIPER_FIELD(text);
  SNIPER_FIELD(color);
  SNIPER_FIELD(fontSize);
  SNIPER_FIELD(alignment);
}

}  // namespace platform
