/*
 * Runs the leap cycle of a charging dinosaur through one trigger volume. An entry either starts a
 * leap or, once `triggerCalledOnce` is set, runs ReArm, which leaves the volume off. From then on
 * OnFrame watches the dinosaur's z and starts PauseAtChargeStart, which freezes it and finally
 * switches the volume on for the next leap. `triggerCalledOnce`, `firstRun`, the volume's enabled
 * state and the manager's `reverseAnimIsRunning` together tell which stage it is in.
 */
#include "targets/DinoInPlayerAreaChecker.h"

#include <string>

#include "level/GameManager.h"
#include "platform/anim/Animation.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "targets/AttackerMove.h"
#include "targets/EnemyDeath.h"
#include "targets/GetPosition.h"

SNIPER_COMPONENT_TYPE(DinoInPlayerAreaChecker, platform::Component) {
  SNIPER_FIELD(triggerCalledOnce);
  SNIPER_FIELD(sharedSpeedWayPointAndAnimaton);
  SNIPER_FIELD(dinoTriggerCount);
  SNIPER_FIELD(startPosOfDino);
  SNIPER_FIELD(endPosOfDino);
  SNIPER_FIELD(dinoPos);
  SNIPER_FIELD(eD);
  SNIPER_FIELD(secondAttack);
  SNIPER_FIELD(dinoIsInHisOriginalPos);
  SNIPER_FIELD(firstRun);
  SNIPER_METHOD(ReArm);
  SNIPER_METHOD(PauseAtChargeStart);
}

namespace {

constexpr const char* kReArm = "ReArm";
constexpr const char* kPause = "PauseAtChargeStart";

}  // namespace

bool DinoInPlayerAreaChecker::Counts(const platform::Collider& collider) {
  const platform::SceneObject& o = collider.object();
  const bool zone = o.name().find("Headcollider") != std::string::npos ||
                    o.name().find("Deathcollider") != std::string::npos;
  // Name and tag must both fit, and both are searched for a part, so a longer tag containing
  // "Animal" counts too.
  return zone && o.tag().find("Animal") != std::string::npos;
}

platform::Collider* DinoInPlayerAreaChecker::Volume() const {
  return GetComponent<platform::Collider>();
}

void DinoInPlayerAreaChecker::OnFirstFrame() {
  dinoTriggerCount = 0;
  secondAttack = false;
}

void DinoInPlayerAreaChecker::OnTriggerEnter(platform::Collider& other) {
  // Tested before Counts, so after a leap a collider of any kind starts the re-arming.
  if (triggerCalledOnce) {
    StartSequence(ReArm(), kReArm);
    return;
  }
  if (Counts(other)) Leap(other);
}

void DinoInPlayerAreaChecker::Leap(platform::Collider& zone) {
  platform::SceneObject& body = zone.object();
  // The dinosaur faces its path and runs forward again.
  if (auto* mover = body.GetComponentInParent<AttackerMove>()) mover->test = true;
  if (auto* death = body.GetComponentInParent<EnemyDeath>()) {
    if (AttackerMove* mover = death->attackPlayer.get())
      mover->Speed = sharedSpeedWayPointAndAnimaton;
    if (platform::Animator* animator = death->animator.get()) {
      // The clip keeps pace with the run: a speed of 10 plays at 10 * 0.4289 = 4.289.
      animator->speed = sharedSpeedWayPointAndAnimaton * kAnimatorSpeedPerUnit;
      animator->Play("RunJumpStart");
      animator->SetTrigger("AttackTrigger");
    }
  }
  triggerCalledOnce = true;
}

platform::Sequence DinoInPlayerAreaChecker::ReArm() {
  // Switched off before the wait, so no further entry can start this again. It stays off
  // afterwards; PauseAtChargeStart switches it on.
  if (platform::Collider* volume = Volume()) volume->SetEnabled(false);
  co_await platform::Wait(kReArmDelay);
  triggerCalledOnce = false;
  // Lets OnFrame begin watching; until the first re-arming has finished it returns early.
  firstRun = 1;
}

void DinoInPlayerAreaChecker::OnFrame() {
  platform::Collider* volume = Volume();
  if (!volume || volume->enabled() || firstRun != 1) return;
  const GameManager* gm = GameManager::instance.get();
  const platform::SceneObject* dino = dinoPos ? dinoPos->dino.get() : nullptr;
  // Back at (or behind) where the charge began, after a bite: hold it there before the next
  // leap. A dinosaur that backs off without having bitten is left to go.
  const bool backAtStart = dino && dinoPos->startPos >= dino->transform().position().z;
  // With a `startPos` of 40, a dinosaur at z 38 is back and one at 42 is not. Without a dinosaur
  // or a manager there is no hold.
  if (backAtStart && gm && gm->reverseAnimIsRunning) {
    if (!IsSequenceRunning(kPause)) StartSequence(PauseAtChargeStart(), kPause);
  } else {
    volume->SetEnabled(false);
  }
}

platform::Sequence DinoInPlayerAreaChecker::PauseAtChargeStart() {
  EnemyDeath* zone = eD.get();
  AttackerMove* mover = zone ? zone->attackPlayer.get() : nullptr;
  platform::Animator* animator = zone ? zone->animator.get() : nullptr;
  if (mover && animator) {
    // Both speeds stay at zero until the next Leap sets them again.
    mover->Speed = 0;
    animator->speed = 0;
  } else {
    // With a link missing nothing is frozen, yet the wait and the switching on still follow.
    co_await platform::NextFrame();
  }
  // Uses up the bite, so OnFrame does not start a second hold while the dinosaur still stands
  // behind its start.
  if (GameManager* gm = GameManager::instance.get()) gm->reverseAnimIsRunning = false;
  co_await platform::Wait(kPauseSeconds);
  if (platform::Collider* volume = Volume()) volume->SetEnabled(true);
}
