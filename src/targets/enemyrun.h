#pragma once

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

// A trigger on a route: a guard walking in is swapped for this object's runner, and the runner
// arriving switches `active` on.
class enemyrun : public platform::Component {
  SNIPER_COMPONENT(enemyrun)

 public:
  platform::Ref<platform::SceneObject> active;

 protected:
  void OnTriggerEnter(platform::Collider& other) override;
};
