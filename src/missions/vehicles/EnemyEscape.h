#pragma once

#include "platform/core/Component.h"

// A trigger on the escape road: the car that drives in slows down, once.
class EnemyEscape : public platform::Component {
  SNIPER_COMPONENT(EnemyEscape)

 public:
  static constexpr int kSlowSpeed = 5;

 protected:
  void OnTriggerEnter(platform::Collider& other) override;
};
