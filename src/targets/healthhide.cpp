/*
 * Registers the component type with no fields or methods of its own.
 */
#include "targets/healthhide.h"

#include "platform/core/Reflection.h"

SNIPER_COMPONENT_TYPE(healthhide, platform::Component) {}
