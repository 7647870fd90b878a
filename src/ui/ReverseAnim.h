#pragma once

#include "platform/core/Component.h"

// Pops its object up with its scale tween each time it is shown and shrinks it back 4 seconds
// of game time later.
class ReverseAnim : public platform::Component {
  SNIPER_COMPONENT(ReverseAnim)

 public:
  static constexpr float kHoldSeconds = 4;

  platform::Sequence ScaleUpAndDown();

 protected:
  void OnActivate() override;
};
