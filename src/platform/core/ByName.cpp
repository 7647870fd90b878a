/*
 * Resolves a class name to its TypeInfo, then searches objects by that type. An unregistered name
 * ends the search before any object is visited, and the results are borrowed pointers.
 */
#include "platform/core/ByName.h"

#include "platform/core/Scene.h"

namespace platform {

Component* ComponentNamed(const SceneObject& object, std::string_view typeName) {
  const TypeInfo* type = TypeRegistry::Find(typeName);
  return type ? object.GetComponent(*type) : nullptr;
}

Component* ComponentNamedInParents(const SceneObject& object, std::string_view typeName) {
  const TypeInfo* type = TypeRegistry::Find(typeName);
  if (!type) return nullptr;
  for (const Transform* t = object.transform().parent(); t; t = t->parent())
    if (Component* c = t->object().GetComponent(*type)) return c;
  return nullptr;
}

Component* FindActiveComponentNamed(const Scene& scene, std::string_view typeName) {
  const TypeInfo* type = TypeRegistry::Find(typeName);
  if (!type) return nullptr;
  // The object must be active, but the component's own enabled flag is not tested here.
  for (SceneObject* o : scene.Objects())
    if (o->activeInHierarchy())
      if (Component* c = o->GetComponent(*type)) return c;
  return nullptr;
}

bool CallComponentNamed(const Scene& scene, std::string_view typeName, std::string_view method,
                        const Value& value) {
  // No component gives a silent false; a component lacking the method makes CallMethod log.
  Component* c = FindActiveComponentNamed(scene, typeName);
  return c && c->CallMethod(method, value);
}

}  // namespace platform
