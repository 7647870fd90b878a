#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Widgets.h"

// Switches a picture of a popup off whenever the popup shows; the picture's object stays.
class UIPopUpRemover : public platform::Component {
  SNIPER_COMPONENT(UIPopUpRemover)

 public:
  platform::Ref<platform::Image> hideImageUI;

 protected:
  void OnActivate() override;
};
