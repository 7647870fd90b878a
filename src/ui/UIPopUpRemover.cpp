#include "ui/UIPopUpRemover.h"

SNIPER_COMPONENT_TYPE(UIPopUpRemover, platform::Component) {
  t.Field("hideImageUI", &UIPopUpRemover::hideImageUI);
}

void UIPopUpRemover::OnActivate() {
  if (hideImageUI) hideImageUI->SetEnabled(false);
}
