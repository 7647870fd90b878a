/*
 * Registers the abstract base and its one method, pouet, with reflection.
 */
#include "missions/props/AbstractClass.h"

#include "platform/core/Reflection.h"

SNIPER_COMPONENT_TYPE(AbstractClass, platform::Component) {
  SNIPER_METHOD(pouet);
}
