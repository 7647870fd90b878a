/*
 * Ties Joint components to the scene's PhysicsWorld, which does the actual holding; a joint that
 * is in no world has a null back pointer, and leaving, changing or asking then does nothing.
 */
#include "platform/physics/Joint.h"

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

SNIPER_COMPONENT_TYPE(Joint, platform::Component) {
  SNIPER_FIELD(connectedBody);
  SNIPER_FIELD(anchor);
  SNIPER_FIELD(swingLimit);
  SNIPER_FIELD(twistLimit);
}

void Joint::OnActivate() {
  scene().Extension<PhysicsWorld>().AddJoint(*this);
}

void Joint::OnDeactivate() {
  if (world_) world_->RemoveJoint(*this);
}

void Joint::OnDestroyed() {
  if (world_) world_->RemoveJoint(*this);
}

bool Joint::IsHolding() const {
  return world_ && world_->JointHolding(*this);
}

void Joint::ApplySettings() {
  if (world_) world_->JointChanged(*this);
}

}  // namespace platform
