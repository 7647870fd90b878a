#include "ui/PlayTween.h"

#include <memory>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/TweenComponents.h"
#include "platform/ui/Widgets.h"

SNIPER_COMPONENT_TYPE(PlayTween, platform::Component) {}

namespace {

// Puts the object at the tween's "from", then plays a copy of the tween forward and drops the
// old one. The newest copy is the last of its kind on the object: an old one waits for the end
// of the frame to go.
template <class T>
void Replay(platform::SceneObject& object) {
  const std::vector<T*> tweens = object.GetComponents<T>();
  if (tweens.empty()) return;
  T& old = *tweens.back();
  platform::Image* image = object.GetComponent<platform::Image>();
  // Its own play would still write once more this frame.
  old.SetEnabled(false);
  if (image) image->SetEnabled(false);
  old.Sample(0);
  if (image) image->SetEnabled(true);
  auto copy = std::make_unique<T>();
  for (const platform::FieldInfo* f : T::StaticType().AllFields())
    f->type->copy(f->access(static_cast<platform::Component*>(copy.get())),
                  f->access(static_cast<platform::Component*>(&old)));
  auto* fresh = static_cast<T*>(object.AddComponent(std::move(copy)));
  fresh->PlayForward();
  object.scene().Destroy(&old);
}

}  // namespace

void PlayTween::OnActivate() {
  Replay<platform::TweenPosition>(object());
  Replay<platform::TweenScale>(object());
}
