#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

class GameManager;
class UIController;

// A vehicle of a mission level (a rigid body with a trigger volume): what it runs into decides
// the level. An animal fails it, the road sets the herd running, a car calls the police, the
// line past the missed tire ends the chase, a boundary fails it, and coming to rest inside the
// destination wins it.
class VehicleCol : public platform::Component {
  SNIPER_COMPONENT(VehicleCol)

 public:
  platform::Ref<platform::SceneObject> police;
  platform::Ref<platform::SceneObject> endingcamera;
  std::vector<platform::Ref<platform::SceneObject>> animalsrun;
  platform::Ref<platform::SceneObject> failedtext;
  platform::Ref<GameManager> gm;
  platform::Ref<UIController> uc;

  // Shown 2 seconds after a car contact.
  void ShowPolice();

  static constexpr float kAnimalFailDelay = 1;
  static constexpr float kOutcomeDelay = 2;
  static constexpr float kPoliceDelay = 2;
  static constexpr float kRestSpeed = 2;
  static constexpr const char* kTireMissed = "You have Failed to hit the Tire!";
  static constexpr const char* kRanIntoAnimal = "The vehicle ran into an animal!";
  static constexpr const char* kOutOfBounds = "The vehicle went out of bounds!";

 protected:
  void OnFirstFrame() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerStay(platform::Collider& other) override;

 private:
  void StruckAnimal(platform::SceneObject& zone);
  void SpookAnimals();
  void MetCar(platform::SceneObject& car);
  void MissedTire();
  void Fail(float delay, const char* reason);
};
