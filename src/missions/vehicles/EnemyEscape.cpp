/*
 * Logs each entry, and for a body tagged Car sets its CarMove speed to 5 and destroys its own
 * object. Other bodies leave the trigger in place for the car still to come.
 */
#include "missions/vehicles/EnemyEscape.h"

#include "missions/vehicles/CarMove.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"

SNIPER_COMPONENT_TYPE(EnemyEscape, platform::Component) {}

void EnemyEscape::OnTriggerEnter(platform::Collider& other) {
  platform::Log::Line("Escape");
  platform::SceneObject& body = other.object();
  if (!body.CompareTag("Car")) return;
  if (auto* car = body.GetComponent<CarMove>()) car->speed = kSlowSpeed;
  scene().Destroy(&object());
}
