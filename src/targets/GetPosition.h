#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

// The marker volume where a dinosaur's charge begins: the first time the dinosaur runs through
// it, it remembers a point a little ahead of it, to which the dinosaur backs off after a bite.
class GetPosition : public platform::Component {
  SNIPER_COMPONENT(GetPosition)

 public:
  platform::Ref<platform::SceneObject> dino;
  float startPos = 0;
  int count = 0;

  static constexpr float kAhead = 3;

  // Remembers (and returns) the dinosaur's z plus a little.
  float StartPositionDino();
  // Where the dinosaur is now; the origin once it is gone.
  platform::Vec3 EndPositionOfDino() const;

 protected:
  void OnTriggerEnter(platform::Collider& other) override;
};
