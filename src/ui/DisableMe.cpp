/*
 * Each activation starts a sequence that waits out `time`, then destroys or deactivates the
 * object.
 */
#include "ui/DisableMe.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

SNIPER_COMPONENT_TYPE(DisableMe, platform::Component) {
  SNIPER_FIELD(destroy);
  SNIPER_FIELD(time);
  SNIPER_METHOD(Disable);
}

void DisableMe::OnActivate() {
  StartSequence("Disable");
}

platform::Sequence DisableMe::Disable() {
  co_await platform::Wait(time);
  // The choice is read after the wait, so a change made meanwhile counts.
  if (destroy) {
    scene().Destroy(&object());
  } else {
    object().SetActive(false);
  }
}
