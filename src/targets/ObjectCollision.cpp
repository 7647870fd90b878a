/*
 * Turns a collision with a standing guard into a kill: the guard is stopped, made a ragdoll and
 * reported to the level manager, and a delayed check then ends the level if nobody is left. The
 * ragdoll state doubles as the already-crushed mark, so it is tested before anything changes.
 */
#include "targets/ObjectCollision.h"

#include "level/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"
#include "platform/kits/Ragdoll.h"
#include "platform/physics/Physics.h"
#include "targets/Enemy.h"
#include "weapon/Hit_Body.h"

SNIPER_COMPONENT_TYPE(ObjectCollision, platform::Component) {
  SNIPER_FIELD(gm);
  SNIPER_METHOD(CheckLastGuard);
}

void ObjectCollision::OnFirstFrame() {
  if (!gm) gm = GameManager::instance;
}

void ObjectCollision::OnCollisionEnter(const platform::Collision& collision) {
  if (!collision.collider) return;
  platform::SceneObject& body = collision.gameObject();
  if (!body.CompareTag("Enemy")) return;
  // Without a ragdoll there is no telling whether this guard was crushed already, so only
  // bodies that can fall count.
  auto* ragdoll = body.GetComponentInParent<platform::Ragdoll>();
  // Later contacts with the same body stop here once it is a ragdoll, which keeps one guard from
  // being reported twice.
  if (!ragdoll || ragdoll->IsRagdoll()) return;

  platform::Log::Line("FallCube");
  if (auto* walker = body.GetComponentInParent<platform::CharacterController>())
    walker->SetEnabled(false);
  if (auto* guard = body.GetComponentInParent<Enemy>()) guard->Speed = 0;
  ragdoll->SetRagdoll(true);
  if (auto* zone = body.GetComponentInParent<Hit_Body>())
    if (zone->RootObject) scene().Destroy(zone->RootObject.get(), kBodyLifeTime);

  if (!gm) return;
  gm->HumanTargetDown();
  StartSequence(CheckLastGuard(), "CheckLastGuard");
}

platform::Sequence ObjectCollision::CheckLastGuard() {
  // The count is read only after this 1 s wait; completion is then requested with a further 2 s
  // delay.
  co_await platform::Wait(kCountCheckDelay);
  if (gm && gm->EnemiesLeft < 1) gm->StartSequence("LevelComplete", kCompleteDelay);
}
