#pragma once

#include "platform/core/Component.h"

// A fatal zone: once armed, a guard standing in it dies quietly.
class death_trigger : public platform::Component {
  SNIPER_COMPONENT(death_trigger)

 public:
  bool death_true = false;

 protected:
  void OnTriggerStay(platform::Collider& other) override;
};
