/*
 * Passes a component's physics calls on to the PhysicsWorld of its scene, which holds the
 * simulated state. Activation hands the component to that world, and the later calls go through
 * world_. While world_ is null, velocity reads give zero, the sleep test gives false, and setters,
 * forces and settings are dropped without an error.
 */
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

SNIPER_COMPONENT_TYPE(Rigidbody, platform::Component) {
  SNIPER_FIELD(mass);
  SNIPER_FIELD(drag);
  SNIPER_FIELD(angularDrag);
  SNIPER_FIELD(useGravity);
  SNIPER_FIELD(isKinematic);
  SNIPER_FIELD(constraints);
  SNIPER_FIELD(startVelocity);
}

void Rigidbody::OnActivate() {
  scene().Extension<PhysicsWorld>().AddBody(*this);
}

void Rigidbody::OnDeactivate() {
  if (world_) world_->RemoveBody(*this);
}

void Rigidbody::OnDestroyed() {
  // Repeats the removal done on deactivation, for a body that still has a world when it is
  // destroyed.
  if (world_) world_->RemoveBody(*this);
}

Vec3 Rigidbody::velocity() const {
  return world_ ? world_->BodyVelocity(*this) : Vec3{};
}

void Rigidbody::SetVelocity(const Vec3& v) {
  if (world_) world_->SetBodyVelocity(*this, v);
}

Vec3 Rigidbody::angularVelocity() const {
  return world_ ? world_->BodyAngularVelocity(*this) : Vec3{};
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (world_) world_->SetBodyAngularVelocity(*this, w);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (world_) world_->AddBodyForce(*this, force, mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (world_) world_->AddBodyTorque(*this, torque, mode);
}

void Rigidbody::AddRelativeForce(const Vec3& force, ForceMode mode) {
  // AddForce passes its vector on unchanged, so the force is turned from the object's own axes
  // first.
  AddForce(transform().TransformDirection(force), mode);
}

void Rigidbody::ApplySettings() {
  if (world_) world_->ApplyBodySettings(*this);
}

bool Rigidbody::IsSleeping() const {
  return world_ && world_->BodySleeping(*this);
}

void Rigidbody::WakeUp() {
  if (world_) world_->WakeBody(*this);
}

}  // namespace platform
