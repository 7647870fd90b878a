/*
 * Fires an event wired up as data: component type names are looked up in the registry at call time
 * and methods are called by name, with bad names logged and skipped.
 */
#include "platform/core/Event.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace platform {

void SceneEvent::Fire() const {
  // A target may destroy things or change this event; work on a copy.
  const std::vector<Target> targets = targets_;
  for (const Target& t : targets) {
    SceneObject* o = t.object.get();
    if (!o) continue;
    const TypeInfo* wanted = t.component.empty() ? nullptr : TypeRegistry::Find(t.component);
    if (!t.component.empty() && !wanted) {
      Log::Line("Event: there is no component type " + t.component);
      continue;
    }
    bool called = false;
    for (Component* c : o->GetComponents<Component>()) {
      if (wanted && !c->Type().IsA(*wanted)) continue;
      if (c->TryCallMethod(t.method, t.value)) {
        called = true;
        if (!t.component.empty()) break;
      }
    }
    if (!called)
      Log::Line("Event: " + o->Path() + ": no " + (wanted ? t.component : "component") +
                " has a method \"" + t.method + "\"");
  }
  // Copied only after the targets have run, so a listener that a target's method adds or clears on
  // this event counts in this same firing.
  const auto listeners = listeners_;
  for (const auto& l : listeners) l();
}

}  // namespace platform
