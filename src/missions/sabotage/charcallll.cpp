/*
 * Registers the marker component with an empty field list, since it holds no state.
 */
#include "missions/sabotage/charcallll.h"

#include "platform/core/Reflection.h"

SNIPER_COMPONENT_TYPE(charcallll, platform::Component) {}
