/*
 * Registers the component with no fields, as it holds no state.
 */
#include "targets/GetTag.h"

#include "platform/core/Reflection.h"

SNIPER_COMPONENT_TYPE(GetTag, platform::Component) {}
