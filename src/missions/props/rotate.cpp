/*
 * Registers a component with no fields or behaviour of its own.
 */
#include "missions/props/rotate.h"

#include "platform/core/Reflection.h"

SNIPER_COMPONENT_TYPE(rotate, platform::Component) {}
