#pragma once

#include "platform/core/Component.h"

// A slowly turning prop (a globe, a planet in the sky), at a rate per second.
class planetRotate : public platform::Component {
  SNIPER_COMPONENT(planetRotate)

 public:
  int rotateFactorZ = 0;
  float rotateFactorY = 0;
  float speed = 0.1f;

 protected:
  void OnFrame() override;
};
