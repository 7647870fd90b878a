#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class SceneObject;

enum class Space { kSelf, kWorld };

/// Where a scene object is: a local pose relative to its parent, and the hierarchy.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& object() const { return owner_; }

  const Vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& p) { localPosition_ = p; }
  const Quat& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& q) { localRotation_ = q.Normalized(); }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s) { localScale_ = s; }
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(const Vec3& deg) { SetLocalRotation(Quat::Euler(deg)); }

  Vec3 position() const;
  void SetPosition(const Vec3& p);
  Quat rotation() const;
  void SetRotation(const Quat& q);
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(const Vec3& deg) { SetRotation(Quat::Euler(deg)); }
  /// World scale, ignoring any skew from rotated non-uniform parents.
  Vec3 lossyScale() const;
  void SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
  }

  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }

  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const { return rotation().Inverse() * world; }

  /// Turns so that forward points at `target`.
  void LookAt(const Vec3& target, const Vec3& worldUp = Vec3::Up());
  void LookAt(const Transform& target, const Vec3& worldUp = Vec3::Up()) {
    LookAt(target.position(), worldUp);
  }
  void Rotate(const Vec3& eulerDeg, Space space = Space::kSelf);
  void Rotate(const Vec3& axis, float deg, Space space = Space::kSelf);
  void RotateAround(const Vec3& point, const Vec3& axis, float deg);
  void Translate(const Vec3& delta, Space space = Space::kSelf);

  Transform* parent() const { return parent_; }
  Transform* root();
  /// Moves under `parent` (null: to the top). With `keepWorldPose` the object stays where it
  /// is in the world; otherwise its local pose is kept and it moves with the new parent.
  /// Refuses (returns false) to make an object its own ancestor.
  bool SetParent(Transform* parent, bool keepWorldPose = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Transform& other) const;
  /// Finds a child by name, or a descendant by a path of child names separated by '/', active
  /// or not.
  Transform* Find(std::string_view path) const;

 private:
  friend class SceneObject;
  friend class Scene;
  void DetachFromParent();

  SceneObject& owner_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::One();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace platform
