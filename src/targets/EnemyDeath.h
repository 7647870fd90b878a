#pragma once

#include <string>

#include "platform/anim/Animation.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "targets/AnimalType.h"

class AttackerMove;
class GameManager;
class UIController;

// One hit zone of an animal or dinosaur: decides what a bullet through it means (a kill that
// counts, a head shot, a forbidden body shot, or the first of an attacker's two hits), plays
// the death, reports it to the level manager and the HUD, and tidies the carcass away. Bodies
// tagged "Usable" wear it down through its trigger, and an attacker's head zone bites the
// player through it.
class EnemyDeath : public platform::Component {
  SNIPER_COMPONENT(EnemyDeath)

 public:
  using AnimalType = ::AnimalType;

  platform::Ref<platform::Collider> Point1;
  platform::Ref<platform::SceneObject> GetAnimatorHereNew;
  platform::Ref<platform::Animator> Getanimator;
  AnimalType deathType = AnimalType::Animation;
  std::string deathanim;
  std::string runAnim;
  std::string attackAnim;
  std::string hitanim = "getHit";
  platform::Ref<platform::SceneObject> parentobject;
  int damage = 5;
  platform::Ref<platform::SceneObject> headcanvas;
  bool scoreadd = false;
  bool headshot = false;
  bool failedcall = false;
  platform::Ref<UIController> uc;
  platform::Ref<GameManager> gm;
  platform::Ref<platform::Animator> animator;
  platform::Ref<platform::Animation> animation;
  platform::Ref<platform::Animator> NewAnim;
  // The root's charge mover, on attacking dinosaurs only.
  platform::Ref<AttackerMove> attackPlayer;
  bool isdead = false;
  bool featureUpdate = false;
  int counter = 0;
  bool calledOnce = false;

  platform::Ref<platform::Animator>& Animator() { return animator; }
  const platform::Ref<platform::Animator>& Animator() const { return animator; }
  platform::Ref<AttackerMove>& AttackPlayer() { return attackPlayer; }
  const platform::Ref<AttackerMove>& AttackPlayer() const { return attackPlayer; }

  // The kill: a bullet struck this zone, or "Usable" bodies wore it down.
  void death_enemy();
  // The animal runs off along its path.
  void Enemy_provoke();
  void Enemy_provoke1();
  // The target this zone belongs to: its parent object, else the top of its hierarchy.
  platform::SceneObject& Root() const;

  static constexpr int kUsableWear = 2;
  static constexpr float kChargeDelay = 0.3f;
  static constexpr float kBiteDebounce = 0.05f;
  static constexpr float kZoneLifeAfterKill = 1;
  static constexpr float kCarcassLifeTime = 3;
  // Why a kill through a zone that fails the level lost it.
  static constexpr const char* kBodyShot = "That was a body shot: head shots only!";

 protected:
  void OnFirstFrame() override;
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  // Counts a hit on an attacker: the first starts its charge, the second lets it die.
  void CountAttackerHit();
  void PlayDeath();
  void StopMovers();
  void Report();
  void TidyAway();
  void HurtPlayer();
  void SpawnHitEffects(const platform::SceneObject& body);

  platform::Sequence StartCharge();
  platform::Sequence StopAnimating();
  platform::Sequence ReleaseBite();
};
