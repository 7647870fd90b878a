#pragma once

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace platform {
class FollowTarget;
}

// Sets the player's starting heading in dinosaur levels: shortly after the start it finds the
// charging dinosaur (or else a walking one), hangs a follow marker on it for the follow
// utility, and turns the player toward the scene's aim point, once.
class PlayerRotate : public platform::Component {
  SNIPER_COMPONENT(PlayerRotate)

 public:
  platform::Ref<platform::SceneObject> Player;
  platform::Ref<platform::SceneObject> target;
  platform::Ref<platform::SceneObject> landBasedDino;
  platform::Ref<platform::SceneObject> attackBasedDino;
  platform::Ref<platform::FollowTarget> fT;
  platform::Ref<platform::SceneObject> objToSpawn;
  bool isAttackDinoPresent = true;

  static constexpr const char* kMarkerName = "follow me here";
  static constexpr float kSearchDelay = 0.1f;
  static constexpr float kTurnDelay = 0.08f;

  platform::Sequence FindDino();
  platform::Sequence LookAtAttackDino();
  platform::Sequence LookAtLandbasedDino();
  // The charging dinosaur (the parent of the object tagged "AttackDino"), or null.
  platform::SceneObject* FindAttackDino() const;
  // The path mover of the first walking dinosaur that has one, or null.
  platform::SceneObject* FindLandBasedDinos() const;
  // Hangs a new follow marker on `dino` (on the scene root when null) and has the follow
  // utility follow it.
  void SpawnGoAndSetDinoAsParent(platform::SceneObject* dino);
  // Turns the player about the vertical only, toward `target` as it stands now.
  void TurnPlayer();

 protected:
  void OnFirstFrame() override;
};
