#pragma once

#include "platform/core/Component.h"

// Hides its object (or destroys it, with `destroy`) `time` seconds of game time after each
// showing.
class DisableMe : public platform::Component {
  SNIPER_COMPONENT(DisableMe)

 public:
  bool destroy = false;
  float time = 0;

  platform::Sequence Disable();

 protected:
  void OnActivate() override;
};
