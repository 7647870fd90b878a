#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/Value.h"

namespace platform {

class Scene;

/// A node of the scene: a name, a tag, a layer (0 to 31), an active flag, a transform and
/// components. Created and destroyed through its Scene.
class SceneObject : public Referenceable {
 public:
  static constexpr const char* kUntagged = "Untagged";

  SceneObject(Scene& scene, std::string name);
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activation and deactivation hooks fire on this object and every descendant whose
  /// active-in-hierarchy state changes.
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }
  /// Marked for destruction (it goes at the end of the frame or after its delay).
  bool destroyRequested() const { return destroyRequested_; }
  bool surviveSceneLoad() const { return surviveSceneLoad_; }

  // Components.
  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponent(T::StaticType()));
  }
  Component* AddComponent(const TypeInfo& type);
  Component* AddComponent(std::unique_ptr<Component> component);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  /// On this object or its ancestors (this object first); only active ones unless asked.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  /// On this object or its descendants, depth first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  Component* GetComponent(const TypeInfo& type) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls by name on every component that has the method; no receiver is required.
  void SendMessage(std::string_view method, const Value& value = {});
  /// This object, then each ancestor.
  void SendMessageUpwards(std::string_view method, const Value& value = {});
  /// This object, then every active descendant.
  void BroadcastMessage(std::string_view method, const Value& value = {});

  /// The object path from the top of the scene, "/Levels/Level 3".
  std::string Path() const;

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;

  Scene* scene_;
  std::string name_;
  std::string tag_ = kUntagged;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyRequested_ = false;
  bool destroyed_ = false;
  bool surviveSceneLoad_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* SceneObject::GetComponent() const {
  for (const auto& c : components_)
    if (!c->destroyed_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (!c->destroyed_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
  for (const Transform* t = &transform_; t; t = t->parent()) {
    const SceneObject& o = t->object();
    if (!includeInactive && !o.activeInHierarchy()) continue;
    if (T* c = o.GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* c = GetComponent<T>()) return c;
  for (const Transform* child : transform_.children())
    if (T* c = child->object().GetComponentInChildren<T>(includeInactive)) return c;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (T* c : GetComponents<T>()) out.push_back(c);
  for (const Transform* child : transform_.children())
    for (T* c : child->object().GetComponentsInChildren<T>(includeInactive)) out.push_back(c);
  return out;
}

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}

}  // namespace platform
