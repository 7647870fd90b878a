#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

// The objective lines of a mission level, for the objective panel to type.
class StoreObjectiveText : public platform::Component {
  SNIPER_COMPONENT(StoreObjectiveText)

 public:
  std::vector<std::string> textToDisplay;
};
