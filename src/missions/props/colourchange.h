#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class MeshRenderer;
}

// A prop whose colour swings from one colour to another and back, over and over.
class colourchange : public platform::Component {
  SNIPER_COMPONENT(colourchange)

 public:
  platform::Color colorStart = {1, 0, 0, 1};
  platform::Color colorEnd = {0, 1, 0, 1};
  float duration = 1;
  platform::Ref<platform::MeshRenderer> rend;

  // The colour at game time `t`: `colorStart` at 0, 2 x duration, ...; `colorEnd` at duration,
  // 3 x duration, ...
  platform::Color ColourAt(double t) const;

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
};
