#pragma once

#include "platform/core/Component.h"

// Replays the position and scale tweens of its interface object from their start values each
// time the object is shown, by swapping each tween for a fresh copy.
class PlayTween : public platform::Component {
  SNIPER_COMPONENT(PlayTween)

 protected:
  void OnActivate() override;
};
