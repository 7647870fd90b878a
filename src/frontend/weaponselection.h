#pragma once

#include "platform/core/Component.h"

// The gun selection of the menu. The shop arrives with the front end; the equipped gun is
// already a process-wide value.
class weaponselection : public platform::Component {
  SNIPER_COMPONENT(weaponselection)

 public:
  /// The 1-based number of the equipped gun; gun 1 after every start of the program.
  static int gunumber;
};
