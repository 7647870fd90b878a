// The vehicle controls show while the player stands in a vehicle's trigger, and only then.

#include "weapon/FPSCollision.h"

#include <gtest/gtest.h>

#include "level/UIController.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace {

using platform::SceneObject;

TEST(FPSCollision, VehicleControlsFollowAMobileBodyInAndOutOfTheTrigger) {
  platform::Engine engine;
  platform::Scene& s = engine.NewScene("Gameplay", 1);
  SceneObject* hudObject = s.CreateObject("UIController");
  auto* hud = hudObject->AddComponent<UIController>();
  SceneObject* driveUi = s.CreateObject("DriveMobUI", &hudObject->transform());
  driveUi->SetActive(false);
  hud->DriveMobUI = driveUi;
  SceneObject* player = s.CreateObject("Player");
  auto* sensor = player->AddComponent<FPSCollision>();
  // The sensor gets the HUD as a scene object, so it has to find the UIController and its
  // DriveMobUI through that reference.
  sensor->UIController = hudObject;

  SceneObject* jeep = s.CreateObject("Jeep");
  jeep->SetTag("Mobile");
  auto* jeepBody = jeep->AddComponent<platform::BoxCollider>();
  SceneObject* deer = s.CreateObject("Deer");
  deer->SetTag("Animal");
  auto* deerBody = deer->AddComponent<platform::BoxCollider>();

  // No physics system runs here. The hooks are called directly, so the colliders need no size or
  // place and only lead to the tag of their object.
  platform::ComponentHooks::TriggerEnter(*sensor, *deerBody);
  EXPECT_FALSE(driveUi->activeSelf()) << "only vehicles";
  platform::ComponentHooks::TriggerEnter(*sensor, *jeepBody);
  EXPECT_TRUE(driveUi->activeSelf());
  // Leaving is filtered by tag just as entering is, so the deer's exit must not hide the controls
  // while the jeep is still inside.
  platform::ComponentHooks::TriggerExit(*sensor, *deerBody);
  EXPECT_TRUE(driveUi->activeSelf());
  platform::ComponentHooks::TriggerExit(*sensor, *jeepBody);
  EXPECT_FALSE(driveUi->activeSelf());

  // Without the HUD reference the sensor does nothing rather than fail.
  sensor->UIController.Reset();
  platform::ComponentHooks::TriggerEnter(*sensor, *jeepBody);
  EXPECT_FALSE(driveUi->activeSelf());
  // The instance is static and outlives this engine, so it is cleared for whichever test runs next
  // in the process.
  UIController::instance.Reset();
}

}  // namespace
