#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

// Shows the vehicle controls while the player stands in a vehicle's trigger volume.
class FPSCollision : public platform::Component {
  SNIPER_COMPONENT(FPSCollision)

 public:
  // The object that carries the HUD.
  platform::Ref<platform::SceneObject> UIController;

 protected:
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

 private:
  void ShowVehicleControls(platform::Collider& other, bool show);
};
