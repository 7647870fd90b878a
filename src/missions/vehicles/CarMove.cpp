/*
 * Moves the car forward each frame, and on touching the escape object gives the reason for the
 * loss and starts the LevelFailed sequence.
 */
#include "missions/vehicles/CarMove.h"

#include "level/GameManager.h"
#include "level/UIController.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"

SNIPER_COMPONENT_TYPE(CarMove, platform::Component) {
  SNIPER_FIELD(speed);
}

void CarMove::OnFrame() {
  // The forward vector is already a world direction, hence the world-space move; in local space
  // the rotation would apply twice. At speed 20 and a 0.02 second frame the car advances 0.4
  // units.
  transform().Translate(transform().forward() * (static_cast<float>(speed) * time().DeltaTime()),
                        platform::Space::kWorld);
}

void CarMove::OnTriggerEnter(platform::Collider& other) {
  if (other.object().name() != "Escape") return;
  if (UIController* hud = UIController::instance.get()) hud->FailedBecause(kGotAway);
  if (GameManager* gm = GameManager::instance.get())
    gm->StartSequence("LevelFailed", kEscapeFailDelay);
}
