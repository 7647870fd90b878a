#pragma once

#include "platform/core/Component.h"

// Kept on objects in the mission scenes; it does nothing.
class GetTag : public platform::Component {
  SNIPER_COMPONENT(GetTag)
};
