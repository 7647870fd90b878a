#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/HeightField.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace platform {

class Scene;
class Rigidbody;
class PhysicsWorld;

/// Layer 2 is left out of ray casts unless a mask names it.
constexpr int kIgnoreRaycastLayer = 2;
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

/// A shape that bodies and rays meet. It follows its object's transform (world pose and
/// lossy scale); with a Rigidbody on the same object or a parent it moves with that body.
///
/// It joins the world at the next physics step or query after its activation, with the
/// settings it has then. The world picks up moves by itself at every physics step and at the
/// first query after one (see Physics::SyncTransforms); settings changed later reach it through
/// ApplySettings(). A collider that leaves the world (disabled, deactivated, destroyed) ends
/// its contacts without exit events.
class Collider : public Component {
  SNIPER_COMPONENT(Collider)

 public:
  bool isTrigger = false;
  Vec3 center;

  /// The rigid body this collider belongs to (on its object or the nearest parent), or null.
  Rigidbody* attachedRigidbody() const;
  /// World-space bounds centre, for quick distance checks.
  Vec3 WorldCenter() const;
  /// Sizes, centre, trigger flag, mesh or terrain data changed after the collider joined the
  /// world reach it through this.
  void ApplySettings();

 protected:
  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroyed() override;

 private:
  friend class PhysicsWorld;
  friend class CharacterController;
  int handle_ = -1;  // the world's slot, -1 when not in the world
  PhysicsWorld* world_ = nullptr;
};

class BoxCollider : public Collider {
  SNIPER_COMPONENT(BoxCollider)

 public:
  Vec3 size = Vec3::One();
};

class SphereCollider : public Collider {
  SNIPER_COMPONENT(SphereCollider)

 public:
  float radius = 0.5f;
};

/// direction: 0 = X, 1 = Y, 2 = Z axis of the capsule.
class CapsuleCollider : public Collider {
  SNIPER_COMPONENT(CapsuleCollider)

 public:
  float radius = 0.5f;
  float height = 2;
  int direction = 1;
};

/// The ground of the HeightField on the same object, moved by `center`. Without a height
/// field it holds no ground (which is logged).
class TerrainCollider : public Collider {
  SNIPER_COMPONENT(TerrainCollider)

 public:
  /// The height field this collider stands for, or null.
  const HeightField* field() const;
  /// Height of this collider's ground at world (x, z), for placing things on it.
  float HeightAt(float worldX, float worldZ) const;
};

/// A triangle mesh: `vertices` in local space, `triangles` as index triples.
class MeshCollider : public Collider {
  SNIPER_COMPONENT(MeshCollider)

 public:
  std::vector<Vec3> vertices;
  std::vector<int> triangles;
  bool convex = false;
};

enum class ForceMode { kForce, kImpulse, kVelocityChange, kAcceleration };

/// Freeze flags, as bits: position x/y/z = 1, 2, 4; rotation x/y/z = 8, 16, 32.
enum RigidbodyConstraints : int {
  kFreezeNone = 0,
  kFreezePositionX = 1,
  kFreezePositionY = 2,
  kFreezePositionZ = 4,
  kFreezeRotationX = 8,
  kFreezeRotationY = 16,
  kFreezeRotationZ = 32,
  kFreezePosition = 7,
  kFreezeRotation = 56,
  kFreezeAll = 63,
};

/// A simulated body: the colliders of its object and its children move with it.
class Rigidbody : public Component {
  SNIPER_COMPONENT(Rigidbody)

 public:
  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  /// Moved by its transform (animation, code), not by forces; still pushes others and gets
  /// trigger and collision events.
  bool isKinematic = false;
  int constraints = kFreezeNone;
  /// The velocity a simulated body has each time it joins the world (at activation).
  Vec3 startVelocity;

  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(const Vec3& w);
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::kForce);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::kForce);
  void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::kForce);
  /// Settings changed in code after activation reach the simulation through this.
  void ApplySettings();
  void SetKinematic(bool kinematic) {
    isKinematic = kinematic;
    ApplySettings();
  }
  void SetUseGravity(bool gravity) {
    useGravity = gravity;
    ApplySettings();
  }
  /// A resting body sleeps until something touches it, a force reaches it or it is woken.
  bool IsSleeping() const;
  void WakeUp();

 protected:
  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroyed() override;

 private:
  friend class PhysicsWorld;
  int handle_ = -1;
  PhysicsWorld* world_ = nullptr;
};

/// A capsule that walks: moved by Move(), stopped by solid colliders, knows whether it stands
/// on the ground. Counts as a body for trigger events. It stays upright whatever its object's
/// rotation; `center` is in the object's local space.
class CharacterController : public Collider {
  SNIPER_COMPONENT(CharacterController)

 public:
  float radius = 0.4f;
  float height = 1.8f;
  float stepOffset = 0.3f;
  float slopeLimit = 45;

  enum Flags { kNone = 0, kSides = 1, kAbove = 2, kBelow = 4 };
  /// Moves by `motion` (world units), sliding along what it meets; returns collision flags.
  int Move(const Vec3& motion);
  bool isGrounded() const { return grounded_; }
  /// What the last Move achieved, per second of that frame.
  Vec3 velocity() const { return velocity_; }
  /// The flags the last Move returned.
  int collisionFlags() const { return flags_; }

 private:
  friend class PhysicsWorld;
  bool grounded_ = false;
  Vec3 velocity_;
  int flags_ = kNone;
};

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  Transform& transform() const { return collider->transform(); }
  Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
};

struct ContactPoint {
  Vec3 point;
  Vec3 normal;
};

/// A collision as the collision-enter hook gets it: the other side. `relativeVelocity` is the
/// other side's velocity as seen from this one, just before they met; contact normals point
/// from the other side towards this one.
struct Collision {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  Vec3 relativeVelocity;
  std::vector<ContactPoint> contacts;
  SceneObject& gameObject() const { return collider->object(); }
};

/// Ray casts against the scene's colliders (active objects, enabled colliders only). Ray
/// casts hit triggers as well as solid colliders when their layer is in the mask.
class Physics {
 public:
  static bool Raycast(Scene& scene, const Vec3& origin, const Vec3& direction,
                      RaycastHit* hit = nullptr, float maxDistance = 1e30f,
                      uint32_t layerMask = kDefaultRaycastLayers);
  /// Every collider the ray meets, in no promised order, each once.
  static std::vector<RaycastHit> RaycastAll(Scene& scene, const Vec3& origin, const Vec3& direction,
                                            float maxDistance = 1e30f,
                                            uint32_t layerMask = kDefaultRaycastLayers);
  static Vec3 gravity(Scene& scene);
  static void SetGravity(Scene& scene, const Vec3& g);
  /// Queries see transforms as they were at the first query after the last physics step;
  /// code that moves colliders and casts again before the next step calls this in between.
  static void SyncTransforms(Scene& scene);
};

}  // namespace platform
