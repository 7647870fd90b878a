#pragma once

#include "platform/core/Component.h"

// One per scene: counts the hits on attacking targets, across all of them.
class CounterIncrement : public platform::Component {
  SNIPER_COMPONENT(CounterIncrement)

 public:
  int counter = 0;

  // Counts one more hit and returns the new count.
  int CounterIncerementFucntion();

 protected:
  void OnCreate() override { counter = 0; }
};
