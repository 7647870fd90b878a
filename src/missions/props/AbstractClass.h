#pragma once

#include "platform/core/Component.h"

// The base of components that answer one call, `pouet`, each in its own way.
class AbstractClass : public platform::Component {
  SNIPER_COMPONENT(AbstractClass)

 public:
  virtual void pouet() = 0;
};
