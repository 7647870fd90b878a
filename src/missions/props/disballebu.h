#pragma once

#include "platform/core/Component.h"

// Puts its own object away when a button or a scene event says so.
class disballebu : public platform::Component {
  SNIPER_COMPONENT(disballebu)

 public:
  void dis();
};
