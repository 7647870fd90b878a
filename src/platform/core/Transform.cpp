/*
 * Stores a pose relative to the parent and works out world poses on demand by walking the parent
 * chain, so moving a parent moves its descendants without updating them. World setters go the
 * other way: they take the wanted world value back through the parent and store the local result.
 * The parent pointer and the parent's child list describe the same link from both ends, and
 * SetParent and DetachFromParent change them together. SetParent also refuses loops, which the
 * upward walks rely on to come to an end.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace platform {
namespace {
// A scale of zero gives 0 instead of infinity, so a point taken into a flattened axis lands at 0
// on it.
float SafeInverse(float v) {
  return std::abs(v) > 1e-12f ? 1.0f / v : 0.0f;
}

// Below this squared sine the aim counts as straight along up (as in Quat::LookRotation).
constexpr float kParallelSqrSine = 1e-10f;

// A turn as the columns of its matrix, to apply one turn to several vectors cheaply.
struct Basis {
  Vec3 x, y, z;
  Vec3 operator*(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }
};

// Expects a unit quaternion; SetLocalRotation normalizes what it stores, which keeps the columns
// at length one.
Basis BasisOf(const Quat& q) {
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  return {{1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)},
          {2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)},
          {2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)}};
}

// The turn and stretch of the chain from `t` back to the world, without the move.
Vec3 VectorFromWorld(const Transform& t, const Vec3& v) {
  // The recursion undoes the outermost transform first and this one last, the reverse of the order
  // in which TransformPoint applies them.
  const Vec3 inParent = t.parent() ? VectorFromWorld(*t.parent(), v) : v;
  const Vec3 u = t.localRotation().Inverse() * inParent;
  const Vec3& s = t.localScale();
  return {u.x * SafeInverse(s.x), u.y * SafeInverse(s.y), u.z * SafeInverse(s.z)};
}
}  // namespace

Vec3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vec3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

Quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quat& q) {
  SetLocalRotation(parent_ ? parent_->rotation().Inverse() * q : q);
}

Vec3 Transform::lossyScale() const {
  // Under evenly scaled parents turning does not matter.
  Vec3 product = localScale_;
  // An even parent has three equal factors, so s.x stands for them all. The first uneven parent
  // ends the loop and the product is thrown away. The object's own scale is not tested, because it
  // acts along its own axes before a turn.
  bool even = true;
  for (const Transform* p = parent_; p && even; p = p->parent_) {
    const Vec3& s = p->localScale_;
    even = s.x == s.y && s.y == s.z;
    product *= s.x;
  }
  if (even) return product;
  // Otherwise each own axis as the chain stretches it, measured along that axis as turned: a
  // child turned a quarter inside a parent stretched along x is stretched along its own z.
  Vec3 stretched[3] = {Vec3::Right(), Vec3::Up(), Vec3::Forward()};
  // For a child of scale 1 turned a quarter about y inside an unturned parent of scale (2, 1, 1),
  // the own z axis lies along the parent's x: stretched becomes 2 long, turned stays 1 long, and
  // their dot product gives 2. The result is (1, 1, 2).
  Vec3 turned[3] = {Vec3::Right(), Vec3::Up(), Vec3::Forward()};
  for (const Transform* at = this; at; at = at->parent_) {
    const Basis turn = BasisOf(at->localRotation_);
    for (int i = 0; i < 3; ++i) {
      // Scale comes before turn at each level, as in TransformPoint.
      stretched[i] = turn * Vec3::Scale(at->localScale_, stretched[i]);
      turned[i] = turn * turned[i];
    }
  }
  return {Vec3::Dot(stretched[0], turned[0]), Vec3::Dot(stretched[1], turned[1]),
          Vec3::Dot(stretched[2], turned[2])};
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  const Vec3 inParent = localPosition_ + localRotation_ * Vec3::Scale(localScale_, local);
  return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint step by step in reverse: ancestors first, then the move, the turn and the
// scale.
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  const Vec3 unrotated = localRotation_.Inverse() * (inParent - localPosition_);
  return {unrotated.x * SafeInverse(localScale_.x), unrotated.y * SafeInverse(localScale_.y),
          unrotated.z * SafeInverse(localScale_.z)};
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  const Vec3 offset = target - position();
  // A target at the object's own position gives no direction, so the rotation stays as it is.
  if (offset.SqrLength() < 1e-12f) return;
  const Vec3 dir = offset.Normalized();
  Vec3 upHint = worldUp;
  if (Vec3::Cross(worldUp.Normalized(), dir).SqrLength() < kParallelSqrSine) {
    // Aiming straight along up: keep the right-hand side where it was (levelled), so the
    // heading does not spin round.
    Vec3 side = right();
    // The right-hand side can itself lie along the aim, which leaves nothing to level. Forward is
    // then square to up, so their cross product gives a usable side.
    if (Vec3::Cross(dir, side).SqrLength() < kParallelSqrSine)
      side = Vec3::Cross(worldUp, forward());
    upHint = Vec3::Cross(dir, side);
  }
  SetRotation(Quat::LookRotation(dir, upHint));
}

// Multiplying on the right turns about the object's own axes; multiplying the world rotation on
// the left turns about the world's.
void Transform::Rotate(const Vec3& eulerDeg, Space space) {
  const Quat q = Quat::Euler(eulerDeg);
  if (space == Space::kSelf)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(const Vec3& axis, float deg, Space space) {
  const Quat q = Quat::AngleAxis(deg, axis);
  if (space == Space::kSelf)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

// Swings the offset from the point and turns the object by the same amount, so it keeps the same
// side towards the point.
void Transform::RotateAround(const Vec3& point, const Vec3& axis, float deg) {
  const Quat q = Quat::AngleAxis(deg, axis);
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::Translate(const Vec3& delta, Space space) {
  // TransformDirection turns but does not scale, so the distance moved is the length of delta even
  // on a scaled object.
  SetPosition(position() + (space == Space::kSelf ? TransformDirection(delta) : delta));
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::SetParent(Transform* parent, bool keepWorldPose) {
  if (parent == parent_) return true;
  // IsChildOf walks up from the new parent; meeting this transform there means the move would
  // close a loop.
  if (parent && (parent == this || parent->IsChildOf(*this))) return false;
  if (parent && &parent->object().scene() != &owner_.scene()) return false;
  // The world pose must be read before the links change, since these calls walk the old parent
  // chain.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  DetachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorldPose) {
    // Rotation has to be set before the scale below, because keep reads the new localRotation_.
    SetPosition(worldPos);
    SetRotation(worldRot);
    // Undo the new parent's stretch along each own axis as it now lies in the parent.
    auto keep = [&](const Vec3& axis, float s) {
      return parent_
                 ? s * Vec3::Dot(localRotation_ * axis, VectorFromWorld(*parent_, worldRot * axis))
                 : s;
    };
    // With a world scale of 1 under a top-level parent of scale 2, VectorFromWorld halves each
    // axis, the dot product is 0.5 and the local scale becomes 0.5.
    localScale_ = {keep(Vec3::Right(), worldScale.x), keep(Vec3::Up(), worldScale.y),
                   keep(Vec3::Forward(), worldScale.z)};
  }
  owner_.scene().RefreshActive(owner_);
  return true;
}

// Leaves the local pose alone, so a caller that wants to keep the world pose must read it first.
void Transform::DetachFromParent() {
  if (!parent_) return;
  std::erase(parent_->children_, this);
  parent_ = nullptr;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  std::erase(siblings, this);
  // The index counts places after removal: moving A to 2 in A, B, C leaves B, C and then gives B,
  // C, A. Clamping sends larger numbers to the end.
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Empty steps are skipped, so "/a//b" finds the same object as "a/b".
    if (step.empty()) continue;
    const Transform* next = nullptr;
    for (const Transform* c : at->children_)
      if (c->owner_.name() == step) {
        // The first match in sibling order wins and the search does not come back: if it lacks the
        // next step, a later sibling of the same name is not tried.
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  // Still standing at the start means the path held no names.
  return at == this ? nullptr : const_cast<Transform*>(at);
}

}  // namespace platform
