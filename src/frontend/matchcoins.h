#pragma once

#include "platform/core/Component.h"

// Keeps the text on its own object at the player's coin balance, so a purchase or a reward
// shows on the next frame wherever the balance is on screen.
class matchcoins : public platform::Component {
  SNIPER_COMPONENT(matchcoins)

 protected:
  void OnFrame() override;
};
