/*
 * Changes an object's active flag and component list, and delivers messages by name to it, its
 * ancestors or its descendants. Activation and component hooks go through the owning scene. The
 * message calls collect their receivers as references first and test each one before use, since a
 * receiver can change the tree.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace platform {

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  scene_->RefreshActive(*this);
}

Component* SceneObject::AddComponent(const TypeInfo& type) {
  if (!type.create) {
    Log::Line("Cannot add " + type.name + " to " + Path() + ": it is not a component class");
    return nullptr;
  }
  return AddComponent(type.create());
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  // Set before the scene learns of the component, so hooks run by AwakenComponent can reach their
  // object.
  c->object_ = this;
  components_.push_back(std::move(component));
  scene_->AddLiveComponent(c);
  if (activeInHierarchy_ && !scene_->hooksHeld()) scene_->AwakenComponent(*c);
  return c;
}

Component* SceneObject::GetComponent(const TypeInfo& type) const {
  for (const auto& c : components_)
    if (!c->destroyed_ && c->Type().IsA(type)) return c.get();
  return nullptr;
}

void SceneObject::SendMessage(std::string_view method, const Value& value) {
  if (!activeInHierarchy_ || destroyed_) return;
  // A receiver may add components; take the list as it is now.
  std::vector<Ref<Component>> receivers;
  receivers.reserve(components_.size());
  for (const auto& c : components_) receivers.emplace_back(c.get());
  for (const Ref<Component>& c : receivers)
    if (c && !c->destroyed_) c->TryCallMethod(method, value);
}

// Inactive ancestors get nothing, because SendMessage returns early for them, but the walk still
// goes on above them.
void SceneObject::SendMessageUpwards(std::string_view method, const Value& value) {
  std::vector<Ref<SceneObject>> chain;
  for (Transform* t = &transform_; t; t = t->parent()) chain.emplace_back(&t->object());
  for (const Ref<SceneObject>& o : chain)
    if (o) o->SendMessage(method, value);
}

void SceneObject::BroadcastMessage(std::string_view method, const Value& value) {
  std::vector<Ref<SceneObject>> tree{Ref<SceneObject>(this)};
  // The list grows while it is scanned, level by level: with children A and B, and C under A, the
  // order is this object, A, B, C.
  for (size_t i = 0; i < tree.size(); ++i)
    if (tree[i])
      for (Transform* child : tree[i]->transform_.children()) tree.emplace_back(&child->object());
  for (const Ref<SceneObject>& o : tree)
    if (o) o->SendMessage(method, value);
}

std::string SceneObject::Path() const {
  // Built from the leaf up: "/Level 3" becomes "/Levels/Level 3" at its parent.
  std::string path = "/" + name_;
  for (const Transform* t = transform_.parent(); t; t = t->parent())
    path = "/" + t->object().name_ + path;
  return path;
}

}  // namespace platform
