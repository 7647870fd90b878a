#pragma once

#include "platform/core/Component.h"

// Drives a snowmobile from the keyboard (a development aid): S brakes it toward world back,
// W, A and D push it forward, right and left.
class SnowMobileController : public platform::Component {
  SNIPER_COMPONENT(SnowMobileController)

 public:
  float force = 20;

 protected:
  void OnFrame() override;
};
