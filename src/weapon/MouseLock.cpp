#include "weapon/MouseLock.h"

bool MouseLock::pointerVisible = true;

SNIPER_COMPONENT_TYPE(MouseLock, platform::Component) {}

void MouseLock::OnFrame() {
  pointerVisible = false;
}
