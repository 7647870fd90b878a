#pragma once

#include <string>

#include "platform/core/Component.h"

// Starts an animator state on a prop as soon as it appears.
class animplay : public platform::Component {
  SNIPER_COMPONENT(animplay)

 public:
  std::string animation_play;

 protected:
  void OnFirstFrame() override;
};
