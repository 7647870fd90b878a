#include "missions/vehicles/VehicleCol.h"

#include "level/GameManager.h"
#include "level/UIController.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "targets/EnemyDeath.h"
#include "targets/animalMove.h"
#include "targets/carmove.h"

using platform::SceneObject;

SNIPER_COMPONENT_TYPE(VehicleCol, platform::Component) {
  SNIPER_FIELD(police);
  SNIPER_FIELD(endingcamera);
  SNIPER_FIELD(animalsrun);
  SNIPER_FIELD(failedtext);
  SNIPER_FIELD(gm);
  SNIPER_FIELD(uc);
  SNIPER_METHOD(ShowPolice);
}

void VehicleCol::OnFirstFrame() {
  gm = GameManager::instance;
  uc = UIController::instance;
}

void VehicleCol::OnTriggerEnter(platform::Collider& other) {
  SceneObject& body = other.object();
  // Every rule that matches applies, in this order; a rule that takes the vehicle out of the
  // scene leaves the later ones nothing to hear.
  if (body.CompareTag("Animal")) StruckAnimal(body);
  if (body.CompareTag("path") || body.CompareTag("running")) SpookAnimals();
  if (body.CompareTag("Car")) MetCar(body);
  if (body.CompareTag("tire")) MissedTire();
  if (body.CompareTag("Boundary")) Fail(kOutcomeDelay, kOutOfBounds);
}

void VehicleCol::OnTriggerStay(platform::Collider& other) {
  if (!other.object().CompareTag("Destination")) return;
  platform::Rigidbody* body = GetComponent<platform::Rigidbody>();
  if (!body || body->isKinematic || body->velocity().Length() >= kRestSpeed) return;
  // Kinematic from now on, so the destination completes the level once.
  body->SetKinematic(true);
  if (gm) gm->StartSequence("LevelComplete", kOutcomeDelay);
}

void VehicleCol::StruckAnimal(SceneObject& zone) {
  if (auto* death = zone.GetComponent<EnemyDeath>()) {
    if (auto* runner = death->Root().GetComponent<carmove>()) {
      runner->SetEnabled(false);
      runner->attack();
    }
  }
  Fail(kAnimalFailDelay, kRanIntoAnimal);
  if (gm) gm->ApplyDammage();
  object().SetActive(false);
}

void VehicleCol::SpookAnimals() {
  object().SetActive(false);
  for (const platform::Ref<SceneObject>& animal : animalsrun) {
    if (!animal) continue;
    if (auto* walker = animal->GetComponent<animalMove>()) walker->SetEnabled(false);
    if (auto* runner = animal->GetComponent<carmove>()) runner->SetEnabled(true);
  }
}

void VehicleCol::MetCar(SceneObject& car) {
  // A scheduled call, not a sequence: the vehicle leaves the scene right away, and its
  // sequences would end with it before the police came.
  Invoke("ShowPolice", kPoliceDelay);
  platform::Log::Line("carcollided");
  object().SetActive(false);
  if (auto* box = car.GetComponent<platform::BoxCollider>()) box->SetEnabled(false);
}

void VehicleCol::ShowPolice() {
  if (police) police->SetActive(true);
}

void VehicleCol::MissedTire() {
  if (endingcamera) endingcamera->SetActive(true);
  for (const char* name : {"Player", "InGameUI"})
    if (SceneObject* o = scene().Find(name)) o->SetActive(false);
  if (uc) uc->AlertAfter(kTireMissed, kOutcomeDelay);
  Fail(kOutcomeDelay, kTireMissed);
}

void VehicleCol::Fail(float delay, const char* reason) {
  if (uc) uc->FailedBecause(reason);
  if (gm) gm->StartSequence("LevelFailed", delay);
}
