/*
 * Runs two separate chains of events around fuel fires. A hit on the tank arms the guard's death
 * zone, switches to a cut-away camera and lights the blast effects; a timed sequence then gives
 * the view back and takes the tank out of the scene. The truck's chain lights its fires, stops the
 * truck after a wait and completes the level unless passedtrue is set, while the surveillance
 * check may fail the level before the truck is swapped for its wreck. Both chains use the manager
 * and interface references taken on the first frame.
 */
#include "missions/sabotage/hitpetrol.h"

#include "level/GameManager.h"
#include "level/UIController.h"
#include "missions/sabotage/CutAway.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "targets/WatchedBy.h"
#include "targets/carmove.h"
#include "targets/death_trigger.h"

SNIPER_COMPONENT_TYPE(hitpetrol, platform::Component) {
  SNIPER_FIELD(fire);
  SNIPER_FIELD(truck);
  SNIPER_FIELD(dusratruck);
  SNIPER_FIELD(passedtrue);
  SNIPER_FIELD(enemy_anim);
  SNIPER_FIELD(camera_shaska);
  SNIPER_FIELD(GameUI);
  SNIPER_FIELD(mesh_mater);
  SNIPER_FIELD(fire_part);
  SNIPER_FIELD(gm);
  SNIPER_FIELD(uc);
  SNIPER_METHOD(Enm_Death);
  SNIPER_METHOD(camerainsta);
  SNIPER_METHOD(fireintant);
  SNIPER_METHOD(CutAway);
  SNIPER_METHOD(TruckBurns);
}

namespace {

void SetActive(const platform::Ref<platform::SceneObject>& o, bool active) {
  if (o) o->SetActive(active);
}

void ActivateAll(const std::vector<platform::Ref<platform::SceneObject>>& list) {
  for (const auto& o : list) SetActive(o, true);
}

}  // namespace

void hitpetrol::OnFirstFrame() {
  gm = GameManager::instance;
  uc = UIController::instance;
}

void hitpetrol::Enm_Death() {
  if (enemy_anim)
    if (auto* zone = enemy_anim->GetComponent<death_trigger>()) zone->death_true = true;

  cutaway::Show(camera_shaska.get());
  StartSequence(CutAway(), "CutAway");
  SetActive(GameUI, false);

  if (mesh_mater)
    if (auto* look = object().GetComponentInChildren<platform::MeshRenderer>())
      look->material = mesh_mater;
  // A blast that is still sounding is not restarted when the tank is struck again.
  if (auto* blast = GetComponent<platform::AudioSource>(); blast && !blast->isPlaying())
    blast->Play();
  ActivateAll(fire_part);
}

// Deactivating the object has to stay the last step: a sequence ends when its own object leaves
// the scene, so the view and the interface must be back before then.
platform::Sequence hitpetrol::CutAway() {
  co_await platform::Wait(cutaway::kDuration);
  cutaway::GiveViewBack(scene(), camera_shaska.get());
  SetActive(GameUI, true);
  if (enemy_anim)
    if (auto* zone = enemy_anim->GetComponent<platform::BoxCollider>()) zone->SetEnabled(false);
  // The tank is spent: its last act is to leave the scene.
  object().SetActive(false);
}

void hitpetrol::fireintant() {
  for (const auto& f : fire) {
    SetActive(f, true);
    StartSequence(TruckBurns(), "TruckBurns");
  }
}

// passedtrue is read after the wait, so setting it at any time during the 6 seconds still holds
// back the completion.
platform::Sequence hitpetrol::TruckBurns() {
  co_await platform::Wait(kTruckBurnTime);
  if (truck)
    if (auto* runner = truck->GetComponent<carmove>()) runner->SetEnabled(false);
  if (!passedtrue && gm) gm->StartSequence("LevelComplete", kOutcomeDelay);
}

// True needs a truck with a WatchedBy, at least one watcher reference that is set, allowWatchedBy
// on, and no enemy attack under way. A list holding only empty references counts as unseen, while
// one live entry among three is enough. Without a manager, no attack is assumed.
bool hitpetrol::SeenByCamera() const {
  const WatchedBy* watch = truck ? truck->GetComponent<WatchedBy>() : nullptr;
  if (!watch || watch->watchedBy.empty()) return false;
  bool anyLive = false;
  for (const auto& watcher : watch->watchedBy) anyLive = anyLive || watcher;
  return anyLive && watch->allowWatchedBy && !(gm && gm->isEnemyAttacking);
}

void hitpetrol::camerainsta() {
  // This check reads the truck, so it has to run before the truck is destroyed below. Being caught
  // only adds the message, the alert and the failure; the swap and the fires follow either way.
  if (SeenByCamera()) {
    if (uc) {
      uc->FailedBecause(kCaughtText);
      uc->AlertAfter(kCaughtText, kAlertDelay);
    }
    if (gm) gm->StartSequence("LevelFailed", kOutcomeDelay);
  }
  if (truck) {
    const platform::Vec3 at = truck->transform().position();
    // The wreck takes the truck's position but an identity rotation, so the truck's heading does
    // not carry over. With no wreck set, the truck is still removed.
    if (dusratruck) {
      platform::SceneObject* wreck =
          scene().Instantiate(*dusratruck, at, platform::Quat::Identity(), nullptr);
      wreck->SetActive(true);
    }
    scene().Destroy(truck.get());
  }
  ActivateAll(fire);
}
