/*
 * Shows the button while a collider tagged Door stays in the trigger and hides it when one leaves.
 * If another door is still inside, its next stay callback shows the button again.
 */
#include "missions/vehicles/carenter.h"

#include "platform/core/Reflection.h"
#include "platform/physics/Physics.h"

SNIPER_COMPONENT_TYPE(carenter, platform::Component) {
  SNIPER_FIELD(car_enterBut);
}

void carenter::OnTriggerStay(platform::Collider& other) {
  if (other.object().CompareTag("Door") && car_enterBut) car_enterBut->SetActive(true);
}

void carenter::OnTriggerExit(platform::Collider& other) {
  if (other.object().CompareTag("Door") && car_enterBut) car_enterBut->SetActive(false);
}
