/*
 * Switches one panel on and off, doing nothing while the panel is unset, and hands a build index
 * to the engine as a load request.
 */
#include "oldmenus/OlderMenus.h"

#include "platform/core/Engine.h"

SNIPER_COMPONENT_TYPE(OlderMenus, platform::Component) {
  SNIPER_FIELD(panel);
  SNIPER_METHOD(ShowOlderMenus);
  SNIPER_METHOD(HideOlderMenus);
  SNIPER_METHOD(OpenOlderMenu);
}

void OlderMenus::ShowOlderMenus() {
  if (panel) panel->SetActive(true);
}

void OlderMenus::HideOlderMenus() {
  if (panel) panel->SetActive(false);
}

void OlderMenus::OpenOlderMenu(int buildIndex) {
  scene().engine().RequestLoadScene(buildIndex);
}
