#pragma once

#include <memory>

#include "platform/core/Assert.h"

namespace platform {

/// Shared by an object and every handle to it; the object clears it when it dies.
struct LifeToken {
  bool alive = true;
};

/// Something that weak handles can point at: scene objects and components.
class Referenceable {
 public:
  Referenceable() : token_(std::make_shared<LifeToken>()) {}
  Referenceable(const Referenceable&) = delete;
  Referenceable& operator=(const Referenceable&) = delete;
  virtual ~Referenceable() { token_->alive = false; }

  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

 protected:
  /// Called when the object is destroyed but its memory is not yet released.
  void MarkDead() { token_->alive = false; }

 private:
  std::shared_ptr<LifeToken> token_;
};

/// A weak handle to a scene object or a component: reads as empty once its target is
/// destroyed. This is how objects keep hold of each other across frames.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <class U>
  Ref(const Ref<U>& other) {
    Reset(other.get());
  }

  void Reset(T* target = nullptr) {
    ptr_ = target;
    token_ = target ? static_cast<const Referenceable*>(target)->lifeToken()
                    : std::shared_ptr<LifeToken>();
  }

  T* get() const { return (ptr_ && token_ && token_->alive) ? ptr_ : nullptr; }
  T* operator->() const {
    T* t = get();
    SNIPER_ASSERT(t, "an empty handle or one to a destroyed object is used");
    return t;
  }
  T& operator*() const {
    T* t = get();
    SNIPER_ASSERT(t, "an empty handle or one to a destroyed object is used");
    return *t;
  }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

}  // namespace platform
