/*
 * Carries a component's switching on and off, its sequences and its calls by name. Methods are
 * looked up in the TypeInfo that Type() gives, while sequences and delayed calls are handed to the
 * scene's scheduler together with this component's pointer. The accessors and the scheduler are
 * reached through the owning object, so they need an attached component.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace platform {

const TypeInfo& Component::StaticType() {
  static const TypeInfo info = [] {
    TypeInfo t;
    t.name = "Component";
    t.isComponent = true;
    t.isInstance = [](const Component&) { return true; };
    return t;
  }();
  return info;
}

Component::~Component() = default;

Transform& Component::transform() const {
  return object_->transform();
}
Scene& Component::scene() const {
  return object_->scene();
}
const Time& Component::time() const {
  return object_->scene().time();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Relisted ahead of the early return below, so the scene hears of the new flag even when no hook
  // may fire yet.
  if (object_ && !destroyed_) scene().Relist(*this);
  if (destroyed_ || !created_ || !object_ || !object_->activeInHierarchy() || scene().hooksHeld())
    return;
  if (enabled) {
    OnActivate();
    // A component that has not started still owes its first-frame hook; one that has gets only
    // OnActivate.
    if (!started_) scene().QueueFirstFrame(this);
  } else {
    OnDeactivate();
  }
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

uint64_t Component::StartSequence(std::string_view name, const Value& value) {
  const MethodInfo* m = Type().FindMethod(name);
  // A plain method is refused just like a missing one.
  if (!m || !m->isSequence) {
    Log::Line(Type().name + " has no sequence called " + std::string(name));
    return 0;
  }
  return StartSequence(m->start(*this, value), std::string(name));
}

uint64_t Component::StartSequence(Sequence sequence, std::string name) {
  // The component must be attached by now, since object_ is dereferenced here.
  if (destroyed_ || !object_->activeInHierarchy()) {
    // An inactive object runs no sequences: they would stop at once anyway.
    Log::Line("Sequence " + name + " not started: " + object_->Path() + " is inactive");
    return 0;
  }
  return scene().sequences().Start(this, std::move(name), std::move(sequence));
}

void Component::StopSequence(std::string_view name) {
  scene().sequences().Stop(this, name);
}
void Component::StopSequence(uint64_t id) {
  scene().sequences().Stop(id);
}
void Component::StopAllSequences() {
  scene().sequences().StopAll(this);
}
bool Component::IsSequenceRunning(std::string_view name) const {
  return scene().sequences().CountRunning(this, name) > 0;
}

void Component::Invoke(std::string_view method, float delay) {
  if (destroyed_) return;
  scene().sequences().Schedule(this, std::string(method), delay);
}

void Component::InvokeRepeating(std::string_view method, float delay, float rate) {
  if (destroyed_) return;
  // A negative rate becomes 0: -2 is passed on as 0, while 0.5 stays 0.5.
  scene().sequences().Schedule(this, std::string(method), delay, rate > 0 ? rate : 0);
}

void Component::CancelInvoke(std::string_view method) {
  scene().sequences().Cancel(this, method);
}

bool Component::IsInvoking(std::string_view method) const {
  return scene().sequences().IsScheduled(this, method);
}

bool Component::CallMethod(std::string_view method, const Value& value) {
  // Checked here as well as in TryCallMethod, so that a destroyed component is not logged as
  // lacking the method.
  if (destroyed_) return false;
  if (TryCallMethod(method, value)) return true;
  Log::Line(object().Path() + ": " + Type().name + " has no method \"" + std::string(method) +
            "\"");
  return false;
}

bool Component::TryCallMethod(std::string_view method, const Value& value) {
  const MethodInfo* m = Type().FindMethod(method);
  if (!m || destroyed_) return false;
  // The sequence's id is dropped: true means the method was found, even when StartSequence refused
  // because the object is inactive.
  if (m->isSequence)
    StartSequence(m->start(*this, value), std::string(method));
  else
    m->call(*this, value);
  return true;
}

}  // namespace platform
