#pragma once

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

class GameManager;

// A falling load: a guard it lands on falls as a ragdoll and leaves the level's count; the
// last one crushed completes the level.
class ObjectCollision : public platform::Component {
  SNIPER_COMPONENT(ObjectCollision)

 public:
  platform::Ref<GameManager> gm;

  static constexpr float kBodyLifeTime = 3;
  static constexpr float kCountCheckDelay = 1;
  static constexpr float kCompleteDelay = 2;

 protected:
  void OnFirstFrame() override;
  void OnCollisionEnter(const platform::Collision& collision) override;

 private:
  platform::Sequence CheckLastGuard();
};
