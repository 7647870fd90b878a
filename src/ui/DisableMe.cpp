#include "ui/DisableMe.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

SNIPER_COMPONENT_TYPE(DisableMe, platform::Component) {
  t.Field("destroy", &DisableMe::destroy);
  t.Field("time", &DisableMe::time);
  t.Method("Disable", &DisableMe::Disable);
}

void DisableMe::OnActivate() {
  StartSequence("Disable");
}

platform::Sequence DisableMe::Disable() {
  co_await platform::Wait(time);
  if (destroy) {
    scene().Destroy(&object());
  } else {
    object().SetActive(false);
  }
}
