#pragma once

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

// The knot of a rope that holds a load over the guards. Shot through, it lets the load drop
// (once) while a cut-away camera watches it fall.
class KnotHit : public platform::Component {
  SNIPER_COMPONENT(KnotHit)

 public:
  platform::Ref<platform::SceneObject> Knot;
  platform::Ref<platform::SceneObject> fall;
  platform::Ref<platform::SceneObject> torus;
  platform::Ref<platform::SceneObject> highlight;
  platform::Ref<platform::SceneObject> Camera;
  platform::Ref<platform::SceneObject> GameUI;

  void ActivateFall();

 private:
  platform::Sequence CutAway();
};
