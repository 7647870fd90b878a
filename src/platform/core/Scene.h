#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/SceneObject.h"

namespace platform {

class Engine;
class SequenceScheduler;
class Time;

/// One loaded scene: its objects in creation order and the per-frame passes over their
/// components. Objects are created, found and destroyed through it.
class Scene {
 public:
  Scene(Engine& engine, std::string name, int buildIndex = -1);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return engine_; }
  const Time& time() const;
  SequenceScheduler& sequences() const;
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int buildIndex() const { return buildIndex_; }

  /// A new active object at the top of the scene, or under `parent` (local pose identity).
  SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
  /// A copy of `original` and its descendants with every reflected field of every component.
  /// References inside the copied tree point at the copies. The copy's hooks run as for a
  /// new object: creation and activation now, first frame before the next per-frame pass.
  SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);
  SceneObject* Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                           Transform* parent = nullptr);
  /// Destroys at the end of this frame, or after `delay` seconds of scaled time.
  void Destroy(SceneObject* object, float delay = 0);
  void Destroy(Component* component, float delay = 0);
  /// Keeps a top-level object (and its descendants) alive through scene loads.
  void DontDestroyOnLoad(SceneObject* object);

  /// An object active in the hierarchy, by name or by path ("/Levels/Level 3" or
  /// "Levels/Level 3" from the top of the scene).
  SceneObject* Find(std::string_view nameOrPath) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType() const;
  template <class T>
  std::vector<T*> FindObjectsOfType() const;

  /// Every live object, active or not, in creation order.
  std::vector<SceneObject*> Objects() const;
  std::vector<SceneObject*> Roots() const;
  size_t ObjectCount() const;

  /// A per-scene part of an engine system (the physics world, the interface canvas list):
  /// made from the scene on first use, gone after the scene's objects are destroyed.
  template <class T>
  T& Extension() {
    auto it = extensions_.find(std::type_index(typeid(T)));
    if (it == extensions_.end())
      it = extensions_.emplace(std::type_index(typeid(T)), std::make_shared<T>(*this)).first;
    return *static_cast<T*>(it->second.get());
  }
  template <class T>
  T* FindExtension() const {
    auto it = extensions_.find(std::type_index(typeid(T)));
    return it == extensions_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  /// While loading, objects and components are built without any hook; FinishLoading then
  /// runs creation and activation in file order.
  bool loading() const { return loading_; }
  void BeginLoading() { loading_ = true; }
  void FinishLoading();
  /// Hooks wait while the scene is loading or an object is being copied.
  bool hooksHeld() const { return loading_ || building_ > 0; }

 private:
  friend class Engine;
  friend class SceneObject;
  friend class Component;
  friend class Transform;

  struct PendingDestroy {
    Ref<SceneObject> object;
    Ref<Component> component;
    double due = 0;
  };

  // Loop passes (called by Engine).
  void RunFirstFrameHooks();
  void RunPhysicsStepHooks();
  void RunFrameHooks();
  void RunLateFrameHooks();
  void RunGuiHooks();
  void RunAppQuitHooks();
  void ProcessDestruction(bool everything);
  /// Destroys every object (with hooks); survivors of scene loads are kept when asked.
  void DestroyObjects(bool keepSurvivors);
  std::vector<std::unique_ptr<SceneObject>> ReleaseSurvivors();

  void AddLiveComponent(Component* c);
  /// Puts `c` in, or takes it out of, the list of each per-frame pass, as its state asks.
  void Relist(Component& c);
  template <class Call>
  void RunPass(uint8_t hook, Call call);
  /// The components that are (or were) of type T, creation order; kept from the first search.
  template <class T>
  const std::vector<Component*>& OfType() const;
  /// Recomputes active-in-hierarchy under `object` and fires the hooks of every change.
  void RefreshActive(SceneObject& object);
  /// Creation (once), then activation when enabled; queues the first-frame hook.
  void AwakenComponent(Component& c);
  void DeactivateComponent(Component& c);
  void AwakenTree(SceneObject& root);
  SceneObject* CloneTree(const SceneObject& src, Transform* parent, struct CloneMap& map);
  void QueueFirstFrame(Component* c);
  void DestroyObjectNow(SceneObject* object);
  void DestroyComponentNow(Component* component);
  /// Moves `object` (a survivor of the previous scene) into this one.
  void Adopt(std::unique_ptr<SceneObject> object);
  void FreeDestroyed();

  Engine& engine_;
  std::string name_;
  int buildIndex_;
  bool loading_ = false;
  std::vector<std::unique_ptr<SceneObject>> objects_;  // nulls are compacted away
  std::vector<Component*> live_;                       // every component, creation order
  std::vector<Component*> firstFrameQueue_;
  // Per pass: the started, enabled components of active objects whose class has the hook, in
  // creation order. A change bumps the version, so a pass under way finds its place again.
  struct PassList {
    std::vector<Component*> items;
    uint64_t version = 0;
  };
  PassList passes_[4];
  uint64_t nextOrder_ = 0;
  struct TypeList {
    bool (*is)(const Component*) = nullptr;
    std::vector<Component*> items;
  };
  mutable std::unordered_map<std::type_index, TypeList> types_;
  // The components by their own class, so a first search tests one of each class. A class
  // with none left is dropped, so every entry has one to test.
  struct ClassList {
    std::vector<Component*> items;
    std::vector<TypeList*> types;  // the searched types this class is one of
  };
  mutable std::unordered_map<std::type_index, ClassList> classes_;
  void DropFromTypes(bool (*gone)(Component*));
  std::vector<PendingDestroy> pendingDestroy_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> extensions_;
  bool needsFree_ = false;
  int building_ = 0;  // objects being copied get their hooks once the copy is whole
};

template <class T>
const std::vector<Component*>& Scene::OfType() const {
  auto [it, made] = types_.try_emplace(std::type_index(typeid(T)));
  TypeList& list = it->second;
  if (made) {
    list.is = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    for (auto& [type, members] : classes_) {
      if (!list.is(members.items.front())) continue;
      members.types.push_back(&list);
      list.items.insert(list.items.end(), members.items.begin(), members.items.end());
    }
    std::sort(list.items.begin(), list.items.end(),
              [](const Component* a, const Component* b) { return a->order_ < b->order_; });
  }
  return list.items;
}

template <class T>
T* Scene::FindObjectOfType() const {
  for (Component* c : OfType<T>())
    if (!c->destroyed_ && c->object().activeInHierarchy()) return dynamic_cast<T*>(c);
  return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType() const {
  std::vector<T*> out;
  for (Component* c : OfType<T>())
    if (!c->destroyed_ && c->object().activeInHierarchy()) out.push_back(dynamic_cast<T*>(c));
  return out;
}

}  // namespace platform
