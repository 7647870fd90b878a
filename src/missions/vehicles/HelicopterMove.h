#pragma once

#include "platform/core/Component.h"

// A helicopter flying straight along its own forward axis.
class HelicopterMove : public platform::Component {
  SNIPER_COMPONENT(HelicopterMove)

 public:
  int moveSpeed = 0;

 protected:
  void OnFrame() override;
};
