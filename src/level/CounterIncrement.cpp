#include "level/CounterIncrement.h"

#include <string>

#include "platform/core/Log.h"

SNIPER_COMPONENT_TYPE(CounterIncrement, platform::Component) {
  t.Field("counter", &CounterIncrement::counter);
  t.Method("CounterIncerementFucntion", &CounterIncrement::CounterIncerementFucntion);
}

int CounterIncrement::CounterIncerementFucntion() {
  ++counter;
  platform::Log::Line("counter incremented value is " + std::to_string(counter));
  return counter;
}
