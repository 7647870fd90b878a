#pragma once

#include "platform/core/Component.h"

// The head-shot banner: pops open when shown and closes again a moment later.
class headshot : public platform::Component {
  SNIPER_COMPONENT(headshot)

 public:
  // Plays the banner's tween again: it closes.
  void off();

  static constexpr float kShowTime = 1.5f;

 protected:
  void OnActivate() override;
};
