/*
 * Runs a short chain of timed sequences from the first frame: the player takes this object's
 * rotation, a tagged dinosaur is looked for, a marker is hung on it, and the player is turned.
 * isAttackDinoPresent carries the search result across the second wait in FindDino and so decides
 * which of the two look sequences runs. The turn goes toward `target`, not toward the dinosaur
 * found, so it happens even when the search comes back empty.
 */
#include "weapon/PlayerRotate.h"

#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"
#include "platform/kits/Utilities.h"
#include "targets/carmove.h"

using platform::SceneObject;

SNIPER_COMPONENT_TYPE(PlayerRotate, platform::Component) {
  SNIPER_FIELD(Player);
  SNIPER_FIELD(target);
  SNIPER_FIELD(landBasedDino);
  SNIPER_FIELD(attackBasedDino);
  SNIPER_FIELD(fT);
  SNIPER_FIELD(objToSpawn);
  SNIPER_FIELD(isAttackDinoPresent);
  SNIPER_METHOD(FindDino);
  SNIPER_METHOD(LookAtAttackDino);
  SNIPER_METHOD(LookAtLandbasedDino);
  SNIPER_METHOD(SpawnGoAndSetDinoAsParent);
  SNIPER_METHOD(TurnPlayer);
}

void PlayerRotate::OnFirstFrame() {
  if (Player) Player->transform().SetRotation(transform().rotation());
  // FindDino only ever clears this flag, so it has to be set before the search starts.
  isAttackDinoPresent = true;
  StartSequence("FindDino");
}

platform::Sequence PlayerRotate::FindDino() {
  co_await platform::Wait(kSearchDelay);
  if (scene().FindWithTag("AttackDino")) {
    StartSequence("LookAtAttackDino");
    platform::Log::Line("Attack dino found");
  } else {
    isAttackDinoPresent = false;
  }
  // A walking dinosaur is therefore faced later: 0.1 + 0.1 + 0.08 = 0.28 s of waits, against 0.18
  // s for a charging one.
  co_await platform::Wait(kSearchDelay);
  // A level with a charging dinosaur faces only that one.
  if (!isAttackDinoPresent) {
    StartSequence("LookAtLandbasedDino");
    platform::Log::Line("Land dino found");
  }
}

platform::Sequence PlayerRotate::LookAtAttackDino() {
  co_await platform::Wait(kTurnDelay);
  SceneObject* dino = FindAttackDino();
  attackBasedDino = dino;
  SpawnGoAndSetDinoAsParent(dino);
  TurnPlayer();
}

platform::Sequence PlayerRotate::LookAtLandbasedDino() {
  co_await platform::Wait(kTurnDelay);
  SceneObject* dino = FindLandBasedDinos();
  landBasedDino = dino;
  SpawnGoAndSetDinoAsParent(dino);
  TurnPlayer();
}

SceneObject* PlayerRotate::FindAttackDino() const {
  const std::vector<SceneObject*> tagged = scene().FindObjectsWithTag("AttackDino");
  if (tagged.empty()) return nullptr;
  platform::Log::Line(tagged.front()->name());
  // The tag sits on a child of the dinosaur. A tagged object without a parent counts as none
  // found.
  const platform::Transform* parent = tagged.front()->transform().parent();
  return parent ? &parent->object() : nullptr;
}

SceneObject* PlayerRotate::FindLandBasedDinos() const {
  for (SceneObject* dino : scene().FindObjectsWithTag("LandbasedDino")) {
    // The mover may sit below the tagged object, so the object that carries it is returned. Tagged
    // dinosaurs without a mover are passed over.
    if (auto* path = dino->GetComponentInChildren<carmove>()) {
      platform::Log::Line(dino->name());
      return &path->object();
    }
  }
  return nullptr;
}

void PlayerRotate::SpawnGoAndSetDinoAsParent(SceneObject* dino) {
  // Without a dinosaur the marker waits at the origin, and the follow utility with it.
  SceneObject* marker = scene().CreateObject(kMarkerName, dino ? &dino->transform() : nullptr);
  marker->transform().SetLocalPosition({0, 0, 0});
  objToSpawn = marker;
  if (fT)
    if (SceneObject* first = scene().Find(kMarkerName)) fT->target = first;
}

void PlayerRotate::TurnPlayer() {
  if (!Player || !target) return;
  platform::Transform& rig = Player->transform();
  const platform::Vec3 from = rig.position();
  const platform::Vec3 aim = target->transform().position();
  // Level with the player: only the heading changes.
  const platform::Vec3 level{aim.x, from.y, aim.z};
  // A target straight above or below leaves no heading to turn to: with the player at (2, 1, 3)
  // and the target at (2, 9, 3), `level` equals `from` and the old rotation stays.
  if (platform::Vec3::Distance(from, level) < 1e-5f) return;
  rig.LookAt(level);
}
