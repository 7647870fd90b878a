#pragma once

#include "platform/core/Component.h"

// Takes its object away a few seconds after it appears (spent shells, hit effects).
class DestroyInSec : public platform::Component {
  SNIPER_COMPONENT(DestroyInSec)

 public:
  static constexpr float kLifeTime = 5;

 protected:
  void OnFirstFrame() override;
};
