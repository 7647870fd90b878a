#pragma once

#include "platform/core/Component.h"

// A marker left on the mission characters; it does nothing by itself.
class charcallll : public platform::Component {
  SNIPER_COMPONENT(charcallll)
};
