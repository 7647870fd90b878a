#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "platform/core/Sequence.h"
#include "platform/core/Value.h"

namespace platform {

class Collider;
class Scene;
class SceneObject;
class Transform;
class Time;
struct Collision;

/// One piece of behaviour attached to a scene object. The loop calls its hooks; it reaches
/// the engine's services through scene().
class Component : public Referenceable {
 public:
  static const TypeInfo& StaticType();
  virtual const TypeInfo& Type() const { return StaticType(); }

  Component() = default;
  ~Component() override;

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  Scene& scene() const;
  const Time& time() const;

  bool enabled() const { return enabled_; }
  /// Fires the activation or deactivation hook when the object is active in the hierarchy.
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  /// Created: the creation hook ran. Started: the first-frame hook ran.
  bool created() const { return created_; }
  bool started() const { return started_; }

  template <class T>
  T* GetComponent() const;

  // Timed sequences (see Sequence.h).
  /// Starts the sequence method called `name`, with one optional value. Returns its id, 0 if
  /// it ended at once or the method does not exist (which is logged).
  uint64_t StartSequence(std::string_view name, const Value& value = {});
  /// Starts a sequence made by calling a member directly; `name` lets StopSequence find it.
  uint64_t StartSequence(Sequence sequence, std::string name = {});
  /// Stops every running instance of `name` on this component.
  void StopSequence(std::string_view name);
  void StopSequence(uint64_t id);
  void StopAllSequences();
  bool IsSequenceRunning(std::string_view name) const;

  // Scheduled calls by name, in scaled time.
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float rate);
  void CancelInvoke(std::string_view method = {});
  bool IsInvoking(std::string_view method) const;

  /// Calls a method of this component by name. Returns false when there is none, and logs it:
  /// the caller meant this component.
  bool CallMethod(std::string_view method, const Value& value = {});
  /// The same without the log, for calls offered to every component of an object (messages,
  /// events): most of them have no such method.
  bool TryCallMethod(std::string_view method, const Value& value = {});

 protected:
  // Hooks, in the order the loop calls them. The per-frame ones left as they are note that
  // the class has none, so the loop stops calling them.
  virtual void OnCreate() {}
  virtual void OnActivate() {}
  virtual void OnFirstFrame() {}
  virtual void OnFrame() { lacksHook_ |= kFrameHook; }
  virtual void OnPhysicsStep() { lacksHook_ |= kPhysicsStepHook; }
  virtual void OnLateFrame() { lacksHook_ |= kLateFrameHook; }
  virtual void OnGui() { lacksHook_ |= kGuiHook; }
  virtual void OnDeactivate() {}
  virtual void OnDestroyed() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnAppQuit() {}

 private:
  friend class SceneObject;
  friend class Scene;
  friend class Engine;
  friend class SequenceScheduler;
  friend class ComponentHooks;

  // One bit per per-frame pass of the scene.
  static constexpr uint8_t kPhysicsStepHook = 1;
  static constexpr uint8_t kFrameHook = 2;
  static constexpr uint8_t kLateFrameHook = 4;
  static constexpr uint8_t kGuiHook = 8;

  SceneObject* object_ = nullptr;
  uint64_t order_ = 0;     // creation order in the scene: the passes' order
  uint8_t listed_ = 0;     // the passes whose list holds this component
  uint8_t lacksHook_ = 0;  // the passes whose hook this class leaves as it is
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool queuedForStart_ = false;
  int runningSequences_ = 0;
  int scheduledCalls_ = 0;
};

/// Lets the platform's own systems (physics, interface) call hooks of components.
class ComponentHooks {
 public:
  static void TriggerEnter(Component& c, Collider& other) { c.OnTriggerEnter(other); }
  static void TriggerStay(Component& c, Collider& other) { c.OnTriggerStay(other); }
  static void TriggerExit(Component& c, Collider& other) { c.OnTriggerExit(other); }
  static void CollisionEnter(Component& c, const Collision& col) { c.OnCollisionEnter(col); }
  static void Gui(Component& c) { c.OnGui(); }
};

}  // namespace platform
