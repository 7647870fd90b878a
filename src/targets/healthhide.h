#pragma once

#include "platform/core/Component.h"

// Kept on guards in the mission scenes; it does nothing.
class healthhide : public platform::Component {
  SNIPER_COMPONENT(healthhide)
};
