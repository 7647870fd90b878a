#include "targets/headshot.h"

#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/TweenComponents.h"

SNIPER_COMPONENT_TYPE(headshot, platform::Component) {
  SNIPER_METHOD(off);
}

namespace {

// The banner opens and closes by the tweens on its object, whichever kind the scene gives it.
void PlayBanner(platform::SceneObject& banner, bool open) {
  for (platform::TweenComponent* tween : banner.GetComponents<platform::TweenComponent>())
    tween->Play(open);
  for (platform::TweenElement* element : banner.GetComponents<platform::TweenElement>()) {
    if (open)
      element->Open();
    else
      element->Close();
  }
}

}  // namespace

void headshot::OnActivate() {
  PlayBanner(object(), true);
  Invoke("off", kShowTime);
}

void headshot::off() {
  PlayBanner(object(), false);
}
