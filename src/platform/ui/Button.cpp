/*
 * Turns a press and its release into a click, and finds buttons by name. Release clears the held
 * flag, then leaves it to Click to check whether the button can still be clicked.
 */
#include "platform/ui/Button.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace platform {

SNIPER_COMPONENT_TYPE(Button, Component) {
  SNIPER_FIELD(interactable);
  SNIPER_FIELD(onClick);
  SNIPER_FIELD(onPress);
  SNIPER_FIELD(onRelease);
  SNIPER_METHOD(Press);
  SNIPER_METHOD(Release);
  SNIPER_METHOD(Click);
}

bool Button::CanClick() const {
  return interactable && IsActiveAndEnabled();
}

void Button::Press() {
  if (!CanClick() || pressed_) return;
  pressed_ = true;
  onPress.Fire();
}

bool Button::Release() {
  if (!pressed_) return false;
  // Cleared before the event, so a listener calling Release again gets false.
  pressed_ = false;
  onRelease.Fire();
  // An onRelease listener that disables the button prevents this click.
  return Click();
}

void Button::OnDeactivate() {
  // Whoever heard the press hears the end of it, or it would hold on for ever.
  if (!pressed_) return;
  pressed_ = false;
  onRelease.Fire();
}

bool Button::Click() {
  if (!CanClick()) return false;
  onClick.Fire();
  return true;
}

Button* Button::FindByName(const Scene& scene, std::string_view name) {
  Button* found = nullptr;
  for (Button* b : scene.FindObjectsOfType<Button>()) {
    if (b->object().name() != name) continue;
    if (b->CanClick()) return b;
    // The first match that cannot be clicked is only a fallback.
    if (!found) found = b;
  }
  if (found || name.find('/') == std::string_view::npos) return found;
  SceneObject* o = scene.Find(name);
  return o ? o->GetComponent<Button>() : nullptr;
}

}  // namespace platform
