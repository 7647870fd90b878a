#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Value.h"

namespace platform {

class SceneObject;

/// An event a scene file wires up (a button click, an animation event, a tween's end): calls
/// by name on components of target objects, plus listeners added in code.
class SceneEvent {
 public:
  struct Target {
    Ref<SceneObject> object;
    std::string component;  // type name; empty: every component of the object that has it
    std::string method;
    Value value;
  };

  void AddTarget(Target target) { targets_.push_back(std::move(target)); }
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void Clear() {
    targets_.clear();
    listeners_.clear();
  }
  const std::vector<Target>& targets() const { return targets_; }
  std::vector<Target>& targets() { return targets_; }
  bool empty() const { return targets_.empty() && listeners_.empty(); }

  /// Calls every target whose object still lives, then every listener. A target method that
  /// no longer exists is logged once per call.
  void Fire() const;

 private:
  std::vector<Target> targets_;
  std::vector<std::function<void()>> listeners_;
};

}  // namespace platform
