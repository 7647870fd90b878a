/*
 * Polls the keyboard every frame and turns W, S, A and D into forces along fixed world axes, so
 * the vehicle's own heading plays no part. Without an input device it does nothing.
 */
#include "missions/vehicles/SnowMobileController.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

using platform::Key;
using platform::Vec3;

SNIPER_COMPONENT_TYPE(SnowMobileController, platform::Component) {
  SNIPER_FIELD(force);
}

void SnowMobileController::OnFrame() {
  const platform::Input* input = scene().engine().input();
  if (!input) return;
  // The brake acts on this object's own body; the pushes on the body it belongs to.
  if (input->GetKeyDown(Key::kS))
    if (auto* body = GetComponent<platform::Rigidbody>()) body->AddForce(Vec3::Forward() * -force);
  auto* body = object().GetComponentInParent<platform::Rigidbody>();
  // S has been handled by now, so a missing body here stops only W, A and D.
  if (!body) return;
  // The three tests are independent: W and A in the same frame add both pushes, 20 forward and 20
  // right at the default force.
  if (input->GetKeyDown(Key::kW)) body->AddForce(Vec3::Forward() * force);
  if (input->GetKeyDown(Key::kA)) body->AddForce(Vec3::Right() * force);
  if (input->GetKeyDown(Key::kD)) body->AddForce(Vec3::Right() * -force);
}
