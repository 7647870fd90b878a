#pragma once

#include "platform/core/Component.h"

// The rotor of the helicopter: it turns only in the level of the saved scene value 3.
class HelicopterBlades : public platform::Component {
  SNIPER_COMPONENT(HelicopterBlades)

 public:
  float x = 0;
  float y = 0;
  float z = 0;
  bool allowRotate = false;

  static constexpr int kTurningLevel = 3;

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
};
