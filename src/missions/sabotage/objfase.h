#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

// A timed switch: after `offtimer` seconds it goes away and brings on what it holds (police
// arriving late, for one).
class objfase : public platform::Component {
  SNIPER_COMPONENT(objfase)

 public:
  float offtimer = 0;
  std::vector<platform::Ref<platform::SceneObject>> obje_tre;

 protected:
  void OnFirstFrame() override;

 private:
  platform::Sequence SwitchOver();
};
