/*
 * When a body tagged Player leaves the trigger, looks up its parents for the vehicle's ap_damage
 * and calls playerfall on it. The text is shown even if no vehicle is found.
 */
#include "missions/sabotage/stay.h"

#include "missions/sabotage/ap_damage.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"

SNIPER_COMPONENT_TYPE(stay, platform::Component) {
  SNIPER_FIELD(textShow);
}

void stay::OnTriggerExit(platform::Collider& other) {
  platform::SceneObject& body = other.object();
  if (!body.CompareTag("Player")) return;
  if (auto* vehicle = body.GetComponentInParent<ap_damage>()) vehicle->playerfall();
  if (textShow) textShow->SetActive(true);
}
