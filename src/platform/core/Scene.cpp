/*
 * Runs the life of a scene's objects and components: creation, activation, repeated hooks,
 * cloning, destruction and the move to another scene. live_ holds components in creation order,
 * and passes_ holds, for each repeated hook, those due a call; Relist has to follow a change to a
 * flag it reads. Activation calls OnCreate and OnActivate and queues the component, then
 * RunFirstFrameHooks marks it started, which lets it into the passes. Destruction has two stages:
 * hooks run and things are marked dead first, and FreeDestroyed releases the memory later.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"

namespace platform {

// Filled by CloneTree, then read by Instantiate to copy the fields and redirect references from
// originals to their copies.
struct CloneMap {
  std::unordered_map<const SceneObject*, SceneObject*> objects;
  std::unordered_map<const Component*, Component*> components;
  std::vector<std::pair<Component*, const Component*>> copies;  // copy, original
};

namespace {

// Points references that lead into the copied tree at the copies.
void RemapField(const FieldType& type, void* field, const CloneMap& map) {
  switch (type.kind) {
    case FieldKind::kObjectRef: {
      auto* o = static_cast<SceneObject*>(type.getRef(field));
      auto it = map.objects.find(o);
      // A target outside the copied tree is not in the map, so the copy goes on sharing it with
      // the original.
      if (o && it != map.objects.end()) type.setRef(field, it->second, nullptr);
      break;
    }
    case FieldKind::kComponentRef: {
      auto* c = static_cast<Component*>(type.getRef(field));
      auto it = map.components.find(c);
      if (c && it != map.components.end()) type.setRef(field, nullptr, it->second);
      break;
    }
    case FieldKind::kArray:
      for (size_t i = 0, n = type.size(field); i < n; ++i)
        RemapField(*type.element, type.at(field, i), map);
      break;
    case FieldKind::kRecord:
      for (const FieldInfo* f : type.Record()->AllFields())
        RemapField(*f->type, f->access(field), map);
      break;
    case FieldKind::kEvent:
      for (SceneEvent::Target& t : static_cast<SceneEvent*>(field)->targets()) {
        auto it = map.objects.find(t.object.get());
        if (t.object && it != map.objects.end()) t.object.Reset(it->second);
      }
      break;
    default:
      break;
  }
}

// Parents come before their children, and siblings keep their order; the awakening and destroying
// hooks follow this sequence.
void CollectTree(SceneObject& root, std::vector<SceneObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.transform().children()) CollectTree(child->object(), out);
}

}  // namespace

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {}

// Destroying here, rather than leaving it to the members' destructors, lets the hooks run while
// the scene's lists still exist.
Scene::~Scene() {
  DestroyObjects(false);
}

const Time& Scene::time() const {
  return engine_.time();
}
SequenceScheduler& Scene::sequences() const {
  return engine_.sequences();
}

// Takes the next order_, so appending keeps live_ sorted by it. The pass lists search by this
// number, so it has to be set before Relist is called.
void Scene::AddLiveComponent(Component* c) {
  c->order_ = nextOrder_++;
  live_.push_back(c);
  auto [it, made] = classes_.try_emplace(std::type_index(typeid(*c)));
  ClassList& members = it->second;
  // Only the first component of a class is tested against each type list. The matching lists are
  // remembered by address, so later ones of that class go straight in, and the lists must not move
  // in memory.
  if (made)
    for (auto& [type, list] : types_)
      if (list.is(c)) members.types.push_back(&list);
  members.items.push_back(c);
  for (TypeList* list : members.types) list->items.push_back(c);
}

void Scene::DropFromTypes(bool (*gone)(Component*)) {
  for (auto& [type, list] : types_) std::erase_if(list.items, gone);
  for (auto it = classes_.begin(); it != classes_.end();) {
    std::erase_if(it->second.items, gone);
    // Dropping an emptied class also drops its remembered type lists; the next component of that
    // class is matched afresh.
    it = it->second.items.empty() ? classes_.erase(it) : std::next(it);
  }
}

// Brings the component's place in each pass list into line with its flags. Calling it again
// without a change does nothing, and the version numbers stay as they are.
void Scene::Relist(Component& c) {
  const bool wanted = c.started_ && c.enabled_ && !c.destroyed_ && c.object_->activeInHierarchy_;
  for (uint8_t hook = Component::kPhysicsStepHook; hook <= Component::kGuiHook; hook <<= 1) {
    const bool listed = (c.listed_ & hook) != 0;
    if (listed == (wanted && !(c.lacksHook_ & hook))) continue;
    // Each hook is a single bit whose position is the list's index: a hook value of 4 selects
    // passes_[2].
    PassList& pass = passes_[std::countr_zero(hook)];
    // Orders are unique and ascending, so this finds either the component itself or its insertion
    // point. With orders 3, 7 and 9 listed, order 8 goes in before 9.
    const auto at =
        std::lower_bound(pass.items.begin(), pass.items.end(), c.order_,
                         [](const Component* a, uint64_t order) { return a->order_ < order; });
    if (listed)
      pass.items.erase(at);
    else
      pass.items.insert(at, &c);
    c.listed_ ^= hook;
    // Tells a RunPass under way on this list that its index may no longer be right.
    ++pass.version;
  }
}

SceneObject* Scene::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject* o = objects_.back().get();
  if (parent) o->transform().SetParent(parent, false);
  return o;
}

void Scene::RefreshActive(SceneObject& object) {
  const Transform* parent = object.transform().parent();
  const bool parentActive = !parent || parent->object().activeInHierarchy_;
  // The effective state is the object's own flag combined with its parent's effective state; if
  // that already holds, nothing below can change either.
  if ((object.activeSelf_ && parentActive) == object.activeInHierarchy_) return;
  // Every flag of the subtree changes first, so hooks see the whole new state.
  std::vector<SceneObject*> changed;
  std::vector<SceneObject*> stack{&object};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    const Transform* p = o->transform().parent();
    const bool now = o->activeSelf_ && (!p || p->object().activeInHierarchy_);
    // A child switched off by its own flag stays inactive whatever its parent does, so its subtree
    // is skipped.
    if (now == o->activeInHierarchy_) continue;
    o->activeInHierarchy_ = now;
    changed.push_back(o);
    const auto& children = o->transform().children();
    // Pushing in reverse makes the stack hand the children back in their own order.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      stack.push_back(&(*it)->object());
  }
  for (SceneObject* o : changed)
    for (const auto& c : o->components_) Relist(*c);
  // With hooks held, only the flags and pass lists change; AwakenTree or FinishLoading awakens the
  // components afterwards.
  if (hooksHeld()) return;
  const bool activating = object.activeInHierarchy_;
  for (SceneObject* o : changed) {
    // Take the list as it is: a hook may add components, which then get their own hooks.
    std::vector<Component*> comps;
    for (const auto& c : o->components_) comps.push_back(c.get());
    for (Component* c : comps) {
      // A hook may have switched this object back, and that nested call has already run the
      // opposite hooks, so the remaining components are left alone.
      if (o->activeInHierarchy_ != activating) break;
      if (activating)
        AwakenComponent(*c);
      else
        DeactivateComponent(*c);
    }
  }
}

void Scene::AwakenComponent(Component& c) {
  if (c.destroyed_) return;
  if (!c.created_) {
    // Set before the call, so that a hook which leads back here cannot run OnCreate twice.
    c.created_ = true;
    c.OnCreate();
  }
  // Checked after OnCreate because that hook may disable or destroy the component, or deactivate
  // its object.
  if (c.enabled_ && !c.destroyed_ && c.object_->activeInHierarchy_) {
    c.OnActivate();
    if (!c.started_) QueueFirstFrame(&c);
  }
}

void Scene::DeactivateComponent(Component& c) {
  if (c.destroyed_) return;
  if (c.created_ && c.enabled_) c.OnDeactivate();
  // Sequences stop even for a disabled component, which gets no OnDeactivate here.
  sequences().StopAll(&c);
}

void Scene::QueueFirstFrame(Component* c) {
  if (c->queuedForStart_ || c->started_) return;
  c->queuedForStart_ = true;
  firstFrameQueue_.push_back(c);
}

void Scene::AwakenTree(SceneObject& root) {
  std::vector<SceneObject*> tree;
  CollectTree(root, tree);
  // Refs rather than raw pointers, because an earlier hook may destroy a component further on.
  // Components of inactive objects are skipped and get OnCreate when RefreshActive first activates
  // them.
  std::vector<Ref<Component>> comps;
  for (SceneObject* o : tree)
    for (const auto& c : o->components_) comps.emplace_back(c.get());
  for (const Ref<Component>& c : comps)
    if (c && !c->created_ && c->object_->activeInHierarchy_) AwakenComponent(*c);
}

void Scene::FinishLoading() {
  loading_ = false;
  // File order; objects made by these hooks are already awake.
  std::vector<Ref<Component>> comps;
  for (Component* c : live_) comps.emplace_back(c);
  for (const Ref<Component>& c : comps)
    if (c && !c->created_ && c->object_->activeInHierarchy_) AwakenComponent(*c);
}

// Builds the objects and components only; field values are still the defaults when it returns.
// Component classes that cannot be created are left out of the copy.
SceneObject* Scene::CloneTree(const SceneObject& src, Transform* parent, CloneMap& map) {
  SceneObject* o = CreateObject(src.name_, nullptr);
  o->tag_ = src.tag_;
  o->layer_ = src.layer_;
  o->activeSelf_ = src.activeSelf_;
  // The new object has no parent yet, so its effective state is simply its own flag.
  o->activeInHierarchy_ = src.activeSelf_;
  if (parent) o->transform().SetParent(parent, false);
  o->transform().localPosition_ = src.transform().localPosition_;
  o->transform().localRotation_ = src.transform().localRotation_;
  o->transform().localScale_ = src.transform().localScale_;
  map.objects[&src] = o;
  for (const auto& c : src.components_) {
    if (c->destroyed_ || !c->Type().create) continue;
    Component* copy = o->AddComponent(c->Type().create());
    copy->enabled_ = c->enabled_;
    map.components[c.get()] = copy;
    map.copies.emplace_back(copy, c.get());
  }
  for (const Transform* child : src.transform().children())
    CloneTree(child->object(), &o->transform(), map);
  return o;
}

SceneObject* Scene::Instantiate(const SceneObject& original, Transform* parent) {
  CloneMap map;
  ++building_;
  SceneObject* root = CloneTree(original, parent, map);
  // Only the root is renamed: cloning "Crate" gives "Crate(Clone)", and cloning that gives
  // "Crate(Clone)(Clone)".
  root->name_ += "(Clone)";
  // Plain copies leave references pointing into the original tree. RemapField then redirects them,
  // using a map that is already complete, so a root component can refer to a child's copy.
  for (auto& [copy, from] : map.copies)
    for (const FieldInfo* f : copy->Type().AllFields())
      f->type->copy(f->access(copy), f->access(const_cast<Component*>(from)));
  for (auto& [copy, from] : map.copies)
    for (const FieldInfo* f : copy->Type().AllFields()) RemapField(*f->type, f->access(copy), map);
  --building_;
  if (!hooksHeld()) AwakenTree(*root);
  return root;
}

SceneObject* Scene::Instantiate(const SceneObject& original, const Vec3& position,
                                const Quat& rotation, Transform* parent) {
  // building_ is a count, so this call can nest around the other overload. The root gets its
  // position before this function's own AwakenTree, which skips components already created.
  ++building_;
  SceneObject* root = Instantiate(original, parent);
  root->transform().SetPositionAndRotation(position, rotation);
  --building_;
  if (!hooksHeld()) AwakenTree(*root);
  return root;
}

// Only queues the request; ProcessDestruction carries it out. With scaled time at 10 and a delay
// of 2.5 it falls due at 12.5, while a delay of zero or less is due whatever the clock says.
void Scene::Destroy(SceneObject* object, float delay) {
  if (!object || object->destroyed_) return;
  if (delay <= 0) object->destroyRequested_ = true;
  const double due =
      delay <= 0 ? -std::numeric_limits<double>::infinity() : time().ScaledTime() + delay;
  pendingDestroy_.push_back({Ref<SceneObject>(object), {}, due});
}

void Scene::Destroy(Component* component, float delay) {
  if (!component || component->destroyed_) return;
  const double due =
      delay <= 0 ? -std::numeric_limits<double>::infinity() : time().ScaledTime() + delay;
  pendingDestroy_.push_back({{}, Ref<Component>(component), due});
}

void Scene::DontDestroyOnLoad(SceneObject* object) {
  if (!object) return;
  // Survival is decided by the root's mark alone, so marking a child keeps its whole tree.
  object->transform().root()->object().surviveSceneLoad_ = true;
}

void Scene::DestroyObjectNow(SceneObject* object) {
  if (!object || object->destroyed_) return;
  std::vector<SceneObject*> tree;
  CollectTree(*object, tree);
  // The whole tree is marked and deactivated before any OnDestroyed runs. wasActive is saved first
  // because the flag is cleared before the hooks, and DestroyComponentNow skips OnDeactivate once
  // the object is marked destroyed.
  for (SceneObject* o : tree) {
    const bool wasActive = o->activeInHierarchy_;
    o->destroyed_ = true;
    o->activeInHierarchy_ = false;
    for (const auto& c : o->components_) Relist(*c);
    for (const auto& c : o->components_)
      if (wasActive && !c->destroyed_ && c->created_ && c->enabled_) c->OnDeactivate();
  }
  for (SceneObject* o : tree)
    for (const auto& c : o->components_) DestroyComponentNow(c.get());
  // Detaching waits until the hooks are done, so they can still reach the parent.
  object->transform().DetachFromParent();
  for (SceneObject* o : tree) o->MarkDead();
  needsFree_ = true;
}

// OnDeactivate runs before the destroyed mark and OnDestroyed after it. A component that never had
// OnCreate gets neither.
void Scene::DestroyComponentNow(Component* c) {
  if (!c || c->destroyed_) return;
  if (!c->object_->destroyed_ && c->object_->activeInHierarchy_ && c->created_ && c->enabled_)
    c->OnDeactivate();
  c->destroyed_ = true;
  Relist(*c);
  if (c->created_) c->OnDestroyed();
  sequences().OwnerGone(c);
  c->MarkDead();
  needsFree_ = true;
}

void Scene::ProcessDestruction(bool everything) {
  // Hooks of destroyed objects may destroy more; go on until nothing is due.
  for (int round = 0; round < 64 && !pendingDestroy_.empty(); ++round) {
    const double now = time().ScaledTime();
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    // The small margin absorbs rounding: something due at 12.5 still goes when the clock reads
    // 12.49999995.
    for (PendingDestroy& p : pendingDestroy_)
      (everything || p.due <= now + 1e-7 ? due : later).push_back(std::move(p));
    // Put back before the hooks run, so requests they add join the list and are looked at in the
    // next round. After 64 rounds the remainder waits for the next call.
    pendingDestroy_ = std::move(later);
    if (due.empty()) break;
    for (PendingDestroy& p : due) {
      if (SceneObject* o = p.object.get()) DestroyObjectNow(o);
      if (Component* c = p.component.get()) DestroyComponentNow(c);
    }
  }
  FreeDestroyed();
}

void Scene::FreeDestroyed() {
  if (!needsFree_) return;
  needsFree_ = false;
  // The lists of raw pointers are cleared before the owners below free the components, since the
  // tests read destroyed_ from them. The pass lists need no sweep because Relist has already taken
  // destroyed components out.
  std::erase_if(live_, [](Component* c) { return c->destroyed_; });
  std::erase_if(firstFrameQueue_, [](Component* c) { return c->destroyed_; });
  DropFromTypes([](Component* c) { return c->destroyed_; });
  for (auto& o : objects_)
    if (o && !o->destroyed_)
      std::erase_if(o->components_, [](const auto& c) { return c->destroyed_; });
  std::erase_if(objects_, [](const auto& o) { return o->destroyed_; });
}

void Scene::DestroyObjects(bool keepSurvivors) {
  // Hooks may create new roots while old ones are being destroyed, hence the repeated rounds, up
  // to 64.
  for (int round = 0; round < 64; ++round) {
    std::vector<Ref<SceneObject>> roots;
    for (const auto& o : objects_)
      if (!o->destroyed_ && !o->transform().parent() && !(keepSurvivors && o->surviveSceneLoad_))
        roots.emplace_back(o.get());
    if (roots.empty()) break;
    for (const Ref<SceneObject>& r : roots)
      if (r) DestroyObjectNow(r.get());
  }
  // This also forgets delayed requests for objects that survive.
  pendingDestroy_.clear();
  FreeDestroyed();
}

// Hands over ownership of each object in a surviving tree, children as separate entries, and
// removes their components from this scene's lists. Adopt then takes them one at a time.
std::vector<std::unique_ptr<SceneObject>> Scene::ReleaseSurvivors() {
  std::vector<std::unique_ptr<SceneObject>> out;
  for (auto& o : objects_)
    if (!o->destroyed_ && o->transform().root()->object().surviveSceneLoad_)
      out.push_back(std::move(o));
  std::erase(objects_, nullptr);
  bool (*survives)(Component*) = [](Component* c) {
    return c->object_->transform().root()->object().surviveSceneLoad_;
  };
  std::erase_if(live_, survives);
  DropFromTypes(survives);
  for (PassList& pass : passes_) {
    for (Component* c : pass.items)
      if (survives(c)) c->listed_ = 0;
    std::erase_if(pass.items, survives);
    ++pass.version;
  }
  std::erase_if(firstFrameQueue_, [](Component* c) {
    if (!c->object_->transform().root()->object().surviveSceneLoad_) return false;
    // Cleared so that Adopt can queue the component again; QueueFirstFrame ignores one still
    // marked as queued.
    c->queuedForStart_ = false;
    return true;
  });
  return out;
}

void Scene::Adopt(std::unique_ptr<SceneObject> object) {
  object->scene_ = this;
  for (const auto& c : object->components_) {
    // Gives the component a new order_ from this scene's counter, which Relist needs in order to
    // place it.
    AddLiveComponent(c.get());
    Relist(*c);
    if (!c->started_ && c->created_ && c->IsActiveAndEnabled()) QueueFirstFrame(c.get());
  }
  objects_.push_back(std::move(object));
}

// A plain name matches an active object at any depth. A path starts at a root:
// "/Level/Door/Handle" looks for a root "Level", then for "Door/Handle" beneath it. If that fails
// or is inactive, the search goes on to the next root of that name.
SceneObject* Scene::Find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') == std::string_view::npos) {
    for (const auto& o : objects_)
      if (!o->destroyed_ && o->activeInHierarchy_ && o->name_ == nameOrPath) return o.get();
    return nullptr;
  }
  std::string_view path = nameOrPath;
  if (path.front() == '/') path.remove_prefix(1);
  const size_t slash = path.find('/');
  const std::string_view top = path.substr(0, slash);
  const std::string_view rest =
      slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (const auto& o : objects_) {
    if (o->destroyed_ || o->transform().parent() || o->name_ != top) continue;
    SceneObject* found = rest.empty() ? o.get() : nullptr;
    if (!found)
      if (Transform* t = o->transform().Find(rest)) found = &t->object();
    if (found && found->activeInHierarchy_) return found;
  }
  return nullptr;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (!o->destroyed_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
  return nullptr;
}

std::vector<SceneObject*> Scene::FindObjectsWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_)
    if (!o->destroyed_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
  return out;
}

// Unlike the searches by name and tag, this includes inactive objects.
std::vector<SceneObject*> Scene::Objects() const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_)
    if (!o->destroyed_) out.push_back(o.get());
  return out;
}

std::vector<SceneObject*> Scene::Roots() const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_)
    if (!o->destroyed_ && !o->transform().parent()) out.push_back(o.get());
  return out;
}

// Destroyed objects count until FreeDestroyed removes them, so this can exceed the size of
// Objects().
size_t Scene::ObjectCount() const {
  return objects_.size();
}

void Scene::RunFirstFrameHooks() {
  // First-frame hooks may enable more components; those start in this pass as well.
  for (int round = 0; round < 64 && !firstFrameQueue_.empty(); ++round) {
    std::vector<Component*> queue;
    queue.swap(firstFrameQueue_);
    // Cleared for the whole batch first, so a component skipped below as inactive can be queued
    // again when it is next activated.
    for (Component* c : queue) c->queuedForStart_ = false;
    for (Component* c : queue) {
      if (c->started_ || !c->IsActiveAndEnabled()) continue;
      // Relist admits only started components, so the flag comes first. It also keeps a component
      // from getting OnFirstFrame twice.
      c->started_ = true;
      Relist(*c);
      c->OnFirstFrame();
    }
  }
}

// A pass walks its list in creation order. When a hook changes the list, the pass goes on
// after the component it has just called: one enabled further on still has its turn, as
// one newly started waits for the next frame's pass.
template <class Call>
void Scene::RunPass(uint8_t hook, Call call) {
  PassList& pass = passes_[std::countr_zero(hook)];
  for (size_t i = 0; i < pass.items.size();) {
    Component* c = pass.items[i];
    const uint64_t order = c->order_;
    const uint64_t version = pass.version;
    if (c->started_ && c->enabled_ && !c->destroyed_ && c->object_->activeInHierarchy_) call(*c);
    // When the hook's bit is set in lacksHook_, Relist takes the component off this list and later
    // passes no longer visit it.
    if ((c->lacksHook_ & hook) && (c->listed_ & hook)) Relist(*c);
    if (pass.version == version) {
      ++i;
      continue;
    }
    // Finds the first component created after the one just called. With orders 3, 5 and 8, if the
    // call on 5 removes 3, the index becomes 1 and 8 is next; simply adding one would skip it.
    i = static_cast<size_t>(
        std::upper_bound(pass.items.begin(), pass.items.end(), order,
                         [](uint64_t o, const Component* a) { return o < a->order_; }) -
        pass.items.begin());
  }
}

void Scene::RunPhysicsStepHooks() {
  RunPass(Component::kPhysicsStepHook, [](Component& c) { c.OnPhysicsStep(); });
}
void Scene::RunFrameHooks() {
  RunPass(Component::kFrameHook, [](Component& c) { c.OnFrame(); });
}
void Scene::RunLateFrameHooks() {
  RunPass(Component::kLateFrameHook, [](Component& c) { c.OnLateFrame(); });
}
void Scene::RunGuiHooks() {
  RunPass(Component::kGuiHook, [](Component& c) { c.OnGui(); });
}

void Scene::RunAppQuitHooks() {
  // Walking by index tolerates hooks that add components, and those are called too. Disabled and
  // inactive components also get this hook.
  for (size_t i = 0; i < live_.size(); ++i)
    if (!live_[i]->destroyed_) live_[i]->OnAppQuit();
}

}  // namespace platform
