#pragma once

#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Value.h"

namespace platform {

class Scene;

/// Parts of the game that plug in later are reached
/// by their class and member names, so that code written before them needs no change once they
/// exist. Each lookup gives null while the class or member is not there.
Component* ComponentNamed(const SceneObject& object, std::string_view typeName);
/// On the object's ancestors (not the object itself), nearest first.
Component* ComponentNamedInParents(const SceneObject& object, std::string_view typeName);
/// The first one on an object active in the hierarchy, in creation order.
Component* FindActiveComponentNamed(const Scene& scene, std::string_view typeName);

/// Calls `method` with `value` on the first component named `typeName` on an object active in
/// the hierarchy; false when there is none or the call fails.
bool CallComponentNamed(const Scene& scene, std::string_view typeName, std::string_view method,
                        const Value& value = {});

}  // namespace platform
