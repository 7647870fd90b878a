/*
 * Hides the system pointer again on each frame this component runs.
 */
#include "weapon/MouseLock.h"

bool MouseLock::pointerVisible = true;
bool MouseLock::pointerCaptured = false;

SNIPER_COMPONENT_TYPE(MouseLock, platform::Component) {}

void MouseLock::OnFrame() {
  pointerVisible = false;
}
