#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class EnemyDeath;
class GetPosition;
namespace platform {
class Collider;
}

// The volume around the player where a charging dinosaur leaps. The first counting collider of
// the dinosaur starts the leap; any collider after it switches the volume off and re-arms it.
// Switched off, it waits for the dinosaur to back away to where its charge began after a bite,
// holds it there for three seconds and switches itself on again, which starts the next leap.
class DinoInPlayerAreaChecker : public platform::Component {
  SNIPER_COMPONENT(DinoInPlayerAreaChecker)

 public:
  bool triggerCalledOnce = false;
  float sharedSpeedWayPointAndAnimaton = 0;
  int dinoTriggerCount = 0;
  platform::Vec3 startPosOfDino;
  platform::Vec3 endPosOfDino;
  platform::Ref<GetPosition> dinoPos;
  platform::Ref<EnemyDeath> eD;
  bool secondAttack = false;
  bool dinoIsInHisOriginalPos = false;
  int firstRun = 0;

  // The leap clips were made for one run speed; the animator plays at this share of the speed.
  static constexpr float kAnimatorSpeedPerUnit = 0.4289f;
  static constexpr float kReArmDelay = 0.2f;
  static constexpr float kPauseSeconds = 3;

  /// Whether a dinosaur collider counts for the charge volumes: a head or body zone of an
  /// animal.
  static bool Counts(const platform::Collider& collider);

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  platform::Collider* Volume() const;
  void Leap(platform::Collider& zone);
  platform::Sequence ReArm();
  platform::Sequence PauseAtChargeStart();
};
