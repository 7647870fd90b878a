#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

// The gun shop's carousel: the rifle models slide out of and onto the turntable as the player
// pages, the earlier gun on one side, the later one on the other.
class ScrollerScript : public platform::Component {
  SNIPER_COMPONENT(ScrollerScript)

 public:
  // Off stage on the earlier side, centre stage, off stage on the later side.
  platform::Ref<platform::SceneObject> BackWardPosiotion;
  platform::Ref<platform::SceneObject> SelectedPosition;
  platform::Ref<platform::SceneObject> ForwardPosition;
  // The rifle models, in gun order.
  std::vector<platform::Ref<platform::SceneObject>> Items;
  // Seconds of each slide.
  float MoveDuration = 0.4f;
  // The turntable, which the player spins with a drag and which turns by itself.
  platform::Ref<platform::SceneObject> cube;

  // Slides the model at 0-based `previous` out and the one at `next` in.
  void ScrollGuns(int previous, int next);
  // Once the slides are done the turntable turns again with model `Item` at its centre.
  platform::Sequence dis(int Item);

  // How long after a change the turntable waits before it turns again.
  static constexpr float kSettle = 0.5f;

 private:
  platform::SceneObject* Item(int index) const;
  void SetTurning(bool on);
};
