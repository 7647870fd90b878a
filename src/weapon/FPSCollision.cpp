/*
 * Trigger enter and exit share one method that shows or hides the HUD's DriveMobUI for colliders
 * tagged "Mobile".
 */
#include "weapon/FPSCollision.h"

#include "level/UIController.h"
#include "platform/physics/Physics.h"

SNIPER_COMPONENT_TYPE(FPSCollision, platform::Component) {
  SNIPER_FIELD(UIController);
}

void FPSCollision::ShowVehicleControls(platform::Collider& other, bool show) {
  if (!other.object().CompareTag("Mobile") || !UIController) return;
  // The leading :: names the class, which the member of the same name hides.
  if (auto* hud = UIController->GetComponent<::UIController>())
    if (hud->DriveMobUI) hud->DriveMobUI->SetActive(show);
}

void FPSCollision::OnTriggerEnter(platform::Collider& other) {
  ShowVehicleControls(other, true);
}

void FPSCollision::OnTriggerExit(platform::Collider& other) {
  ShowVehicleControls(other, false);
}
