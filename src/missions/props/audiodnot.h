#pragma once

#include "platform/core/Component.h"

// A sound object that keeps playing across scene loads, one at a time, until a gameplay scene
// (build index 1) comes.
class audiodnot : public platform::Component {
  SNIPER_COMPONENT(audiodnot)

 public:
  static platform::Ref<audiodnot> instance;
  static constexpr int kLastSceneIndex = 1;

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
};
