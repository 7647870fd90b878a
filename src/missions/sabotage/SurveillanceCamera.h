#pragma once

#include "platform/core/Component.h"

// A camera on a pole over a road: while what it watches is in its view (near enough and
// within its angle of where it points), that target counts as seen (its WatchedBy is allowed).
class SurveillanceCamera : public platform::Component {
  SNIPER_COMPONENT(SurveillanceCamera)

 public:
  platform::Ref<platform::SceneObject> watched;
  float viewRange = 60;  // metres
  float viewAngle = 30;  // degrees either side of where it points

  bool Sees(const platform::SceneObject& target) const;

 protected:
  void OnFrame() override;
  void OnDeactivate() override;
};
