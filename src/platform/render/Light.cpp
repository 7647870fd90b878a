#include "platform/render/Light.h"

namespace platform {

// Scene files give a component's class under "type", so the light's own type goes by another
// name there.
SNIPER_COMPONENT_TYPE(Light, platform::Component) {
  t.Field("lightType", &Light::type);
  t.Field("color", &Light::color);
  t.Field("intensity", &Light::intensity);
  t.Field("range", &Light::range);
  t.Field("spotAngle", &Light::spotAngle);
}

}  // namespace platform
