#include "platform/render/Light.h"

namespace platform {

// Scene files give a component's class under "type", so the light's own type goes by another
// name there.
SNIPER_COMPONENT_TYPE(Light, platform::Component) {
  t.Field("lightType", &Light::type);
  SNIPER_FIELD(color);
  SNIPER_FIELD(intensity);
  SNIPER_FIELD(range);
  SNIPER_FIELD(spotAngle);
}

}  // namespace platform
