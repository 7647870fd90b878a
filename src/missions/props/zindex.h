#pragma once

#include "platform/core/Component.h"

// A prop that spins about its vertical axis by a fixed step every frame, so it turns faster
// the more frames are drawn.
class zindex : public platform::Component {
  SNIPER_COMPONENT(zindex)

 public:
  float speed = 0;

 protected:
  void OnFrame() override;
};
