#pragma once

#include "platform/core/Component.h"

// A car driven straight along its own forward axis. Reaching the way out (the object named
// "Escape") loses the level: the car got away.
class CarMove : public platform::Component {
  SNIPER_COMPONENT(CarMove)

 public:
  int speed = 0;

  static constexpr float kEscapeFailDelay = 2;
  static constexpr const char* kGotAway = "The car got away!";

 protected:
  void OnFrame() override;
  void OnTriggerEnter(platform::Collider& other) override;
};
