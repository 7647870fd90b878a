/*
 * Offers dis to reflection; a call deactivates the component's own object.
 */
#include "missions/props/disballebu.h"

#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"

SNIPER_COMPONENT_TYPE(disballebu, platform::Component) {
  SNIPER_METHOD(dis);
}

void disballebu::dis() {
  object().SetActive(false);
}
