/*
 * Disables the chosen image component on activation, if one is set.
 */
#include "ui/UIPopUpRemover.h"

SNIPER_COMPONENT_TYPE(UIPopUpRemover, platform::Component) {
  SNIPER_FIELD(hideImageUI);
}

void UIPopUpRemover::OnActivate() {
  if (hideImageUI) hideImageUI->SetEnabled(false);
}
