#pragma once

#include "platform/core/Component.h"

// A marker left on turning props; the turning itself is done by the others.
class rotate : public platform::Component {
  SNIPER_COMPONENT(rotate)
};
