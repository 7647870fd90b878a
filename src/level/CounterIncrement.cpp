/*
 * Adds one to a count held by the component, logs the new value and returns it to the caller.
 */
#include "level/CounterIncrement.h"

#include <string>

#include "platform/core/Log.h"

SNIPER_COMPONENT_TYPE(CounterIncrement, platform::Component) {
  SNIPER_FIELD(counter);
  SNIPER_METHOD(CounterIncerementFucntion);
}

int CounterIncrement::CounterIncerementFucntion() {
  ++counter;
  platform::Log::Line("counter incremented value is " + std::to_string(counter));
  return counter;
}
