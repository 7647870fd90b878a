/*
 * Assigns defaultImage to the referenced image, or does nothing without one.
 */
#include "frontend/ResetImage.h"

SNIPER_COMPONENT_TYPE(ResetImage, platform::Component) {
  SNIPER_FIELD(gObject);
  SNIPER_FIELD(defaultImage);
  SNIPER_METHOD(OnAwake);
}

void ResetImage::OnAwake() {
  if (gObject) gObject->sprite = defaultImage;
}
