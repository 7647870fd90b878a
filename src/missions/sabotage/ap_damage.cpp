/*
 * Watches for the two ways the ride ends, a roll between two bounds or a collision with something
 * tagged "buildings", and sends both to playerfall. That detaches the player's mesh, turns it into
 * a ragdoll, plays the death sound and starts the level's failure.
 */
#include "missions/sabotage/ap_damage.h"

#include "level/GameManager.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/kits/Ragdoll.h"
#include "platform/kits/Utilities.h"
#include "platform/physics/Physics.h"

SNIPER_COMPONENT_TYPE(ap_damage, platform::Component) {
  SNIPER_FIELD(camera_move);
  SNIPER_FIELD(player_mesh);
  SNIPER_FIELD(death_sound);
  SNIPER_FIELD(fcamera);
  SNIPER_METHOD(playerfall);
}

void ap_damage::OnFrame() {
  const float roll = transform().localEulerAngles().z;
  if (roll > kTurnedOverFrom && roll < kTurnedOverTo) playerfall();
}

void ap_damage::OnCollisionEnter(const platform::Collision& collision) {
  if (collision.collider && collision.gameObject().CompareTag("buildings")) playerfall();
}

void ap_damage::playerfall() {
  auto* ragdoll =
      player_mesh ? player_mesh->GetComponentInChildren<platform::Ragdoll>(true) : nullptr;
  // OnFrame calls this on every frame spent turned over; an active ragdoll marks the fall as
  // already handled.
  if (ragdoll && ragdoll->IsRagdoll()) return;
  if (player_mesh) player_mesh->transform().SetParent(nullptr);
  if (camera_move)
    if (auto* watch = camera_move->GetComponent<platform::LookAtTarget>()) watch->SetEnabled(true);
  // The animator goes off before the ragdoll comes on, since it would otherwise keep posing the
  // bones that physics should move.
  if (player_mesh)
    if (auto* states = player_mesh->GetComponentInChildren<platform::Animator>(true))
      states->SetEnabled(false);
  if (ragdoll) ragdoll->SetRagdoll(true);
  if (death_sound && !death_sound->isPlaying()) death_sound->Play();
  // Without a GameManager the fall still plays out, but no failure is started.
  if (GameManager* gm = GameManager::instance.get()) gm->StartSequence("LevelFailed", kFailDelay);
}
