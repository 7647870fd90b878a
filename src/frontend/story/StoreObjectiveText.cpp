/*
 * Registers the component type and its one field, the list of lines.
 */
#include "frontend/story/StoreObjectiveText.h"

#include "platform/core/Reflection.h"

SNIPER_COMPONENT_TYPE(StoreObjectiveText, platform::Component) {
  SNIPER_FIELD(textToDisplay);
}
