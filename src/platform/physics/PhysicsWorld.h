#pragma once

// Inside the physics folder only: this is where Bullet meets the engine's components.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Physics.h"

namespace platform {

class Engine;
class Transform;

namespace physics {

enum class ShapeKind : uint8_t { kNone, kBox, kSphere, kCapsule, kTerrain, kMesh, kController };

ShapeKind KindOf(const Collider& c);

// Everything about a collider that shapes its geometry; a change rebuilds the shape.
struct ShapeParams {
  ShapeKind kind = ShapeKind::kNone;
  bool trigger = false;
  bool convex = false;
  int direction = 1;
  int resolution = 0;
  Vec3 center;
  Vec3 size;
  float radius = 0;
  float height = 0;
  const void* data = nullptr;  // mesh vertices or terrain heights, by address and count
  size_t count = 0;
  size_t count2 = 0;
  bool operator==(const ShapeParams&) const = default;
};

ShapeParams ReadParams(const Collider& c, ShapeKind kind);

// A Bullet shape with the data it reads, built for one lossy scale.
struct BuiltShape {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::vector<float> heights;
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  Vec3 offset;        // the shape's origin in the object's local space, before scaling
  float volume = 0;   // for sharing a body's mass between its colliders
  bool empty = true;  // nothing to collide with (an empty mesh)
  // A terrain's grid: samples a side, the middle sample height, and metres per cell (x, z)
  // and per unit of sample (y).
  int resolution = 0;
  float middle = 0;
  btVector3 cell{1, 1, 1};
};

// `forceConvex`: meshes on moving bodies and trigger meshes become convex hulls.
BuiltShape BuildShape(const Collider& c, const ShapeParams& p, const Vec3& scale, bool forceConvex);

// A transform's local pose, compared bit for bit (a sign flip of a zero only costs a re-sync).
struct LocalPose {
  Vec3 p;
  Quat r;
  Vec3 s;
  static LocalPose Of(const Transform& t) {
    return {t.localPosition(), t.localRotation(), t.localScale()};
  }
  bool Same(const Transform& t) const {
    return std::memcmp(&p, &t.localPosition(), sizeof(Vec3)) == 0 &&
           std::memcmp(&r, &t.localRotation(), sizeof(Quat)) == 0 &&
           std::memcmp(&s, &t.localScale(), sizeof(Vec3)) == 0;
  }
};
static_assert(sizeof(LocalPose) == 40, "compared as plain bytes");

// Where the segment `from` to `to` first meets a terrain whose shape sits at `frame`, as a
// fraction of the segment up to `maxFraction`, and the normal there facing the segment's start.
bool TerrainRay(const BuiltShape& terrain, const btTransform& frame, const btVector3& from,
                const btVector3& to, float maxFraction, float* fraction, btVector3* normal);

// One link of the chain from an object up to its anchor: what the transform held last time.
struct Link {
  const Transform* t = nullptr;
  LocalPose pose;
};

enum class ChainState { kSame, kMoved, kRestructured };

// Whether the transforms from `t` up to (not including) `stop` still hold what `chain` saw.
inline ChainState CheckChain(const Link* chain, size_t count, const Transform* t,
                             const Transform* stop) {
  ChainState state = ChainState::kSame;
  size_t i = 0;
  for (; t && t != stop; t = t->parent(), ++i) {
    if (i >= count || chain[i].t != t) return ChainState::kRestructured;
    if (!chain[i].pose.Same(*t)) state = ChainState::kMoved;
  }
  if (t != stop || i != count) return ChainState::kRestructured;
  return state;
}

void RefreshChain(std::vector<Link>& chain, const Transform* t, const Transform* stop);

// Colliders and bodies of objects that outlive their scene wait here for the next one.
struct CarryOver;

}  // namespace physics

// A solid collision object as a controller's walk found it.
struct SolidNearby {
  const btCollisionObject* object = nullptr;
  const btCollisionShape* shape = nullptr;
  btTransform transform;
  int flags = 0;
  bool operator==(const SolidNearby& o) const {
    return object == o.object && shape == o.shape && flags == o.flags && transform == o.transform;
  }
};

// A controller's last walk: the same walk from the same place among the same solids ends in
// the same place, so a standing walker need not sweep again.
struct ControllerWalk {
  btVector3 start, motion, end;
  int flags = 0;
  // What shapes the walk besides the place: the controller's own measures.
  float radius = 0, height = 0, stepOffset = 0, slopeLimit = 0;
  Vec3 scale;
  const btCollisionShape* shape = nullptr;
  std::vector<SolidNearby> solids;
  bool SameWalker(const CharacterController& cc, const Vec3& s, const btCollisionShape* sh) const {
    return radius == cc.radius && height == cc.height && stepOffset == cc.stepOffset &&
           slopeLimit == cc.slopeLimit && scale == s && shape == sh;
  }
};

// The physics of one scene (made through scene.Extension<PhysicsWorld>()): a Bullet world
// holding one compound per Rigidbody (its solid colliders) and one object for every other
// collider (static ones, triggers, terrain).
class PhysicsWorld {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Scene& scene() const { return scene_; }

  // Membership, from the components' hooks. Bullet objects are built at the next sync.
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void ColliderChanged(Collider& c);
  void AddBody(Rigidbody& b);
  void RemoveBody(Rigidbody& b);
  void AddJoint(Joint& j);
  void RemoveJoint(Joint& j);
  void JointChanged(Joint& j);
  bool JointHolding(const Joint& j);

  // Syncs transforms, steps by `dt`, writes simulated poses back and delivers the events.
  void Step(float dt);
  // Brings every moved transform into the world now.
  void SyncTransforms();

  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
               uint32_t layerMask);
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                     uint32_t layerMask);
  Vec3 gravity() const;
  void SetGravity(const Vec3& g);

  // Rigidbody services.
  Rigidbody* AttachedBody(const Collider& c);
  Vec3 BodyVelocity(const Rigidbody& b);
  void SetBodyVelocity(const Rigidbody& b, const Vec3& v);
  Vec3 BodyAngularVelocity(const Rigidbody& b);
  void SetBodyAngularVelocity(const Rigidbody& b, const Vec3& w);
  void AddBodyForce(const Rigidbody& b, const Vec3& f, ForceMode mode);
  void AddBodyTorque(const Rigidbody& b, const Vec3& t, ForceMode mode);
  void ApplyBodySettings(const Rigidbody& b);
  bool BodySleeping(const Rigidbody& b);
  void WakeBody(const Rigidbody& b);

  int MoveController(CharacterController& cc, const Vec3& motion);

 private:
  enum class Mode : uint8_t { kNone, kOwn, kChild };

  struct ColliderEntry {
    Collider* collider = nullptr;  // null: a free slot
    physics::ShapeKind kind = physics::ShapeKind::kNone;
    Mode mode = Mode::kNone;
    bool pending = false;
    bool rebuild = true;  // the shape must be made again
    bool builtConvex = false;
    int body = -1;   // the attached body's slot
    int child = -1;  // index in the body's compound
    physics::ShapeParams params;
    physics::BuiltShape built;
    Vec3 scale;  // the lossy scale the shape was built for
    // The shape's frame in its anchor's frame (the body's, else the world's).
    btTransform rel = btTransform::getIdentity();
    std::unique_ptr<btCollisionObject> object;    // Mode::kOwn
    std::unique_ptr<struct ControllerWalk> walk;  // controllers: the last walk
  };

  // What the sync looks at for every collider, packed apart from the rest of its entry: a
  // level's thousand static colliders are checked at every step.
  struct Watch {
    const Transform* t = nullptr;     // null: nothing to check (free, or waiting to be built)
    const Transform* stop = nullptr;  // the attached body's transform
    int body = -1;
    uint32_t first = 0;  // its links in links_
    uint32_t count = 0;
  };

  struct BodySettings {
    float mass = 0;
    bool useGravity = true;
    bool isKinematic = false;
    int constraints = 0;
    bool operator==(const BodySettings&) const = default;
  };

  struct BodyEntry {
    Rigidbody* body = nullptr;
    bool pending = false;
    bool rebuild = true;
    bool dynamic = false;
    bool moved = false;
    bool scaleChanged = false;
    BodySettings applied;
    std::vector<int> colliders;  // attached colliders, in the order they attached
    std::vector<int> children;   // compound child index -> collider slot
    std::vector<physics::Link> chain;
    btTransform pose = btTransform::getIdentity();  // the object's world pose without scale
    Vec3 scale;
    btTransform com = btTransform::getIdentity();  // centre of mass in the object's frame
    btVector3 unitInertia{1, 1, 1};                // the inertia of one kilogram of this shape
    btVector3 preVelocity{0, 0, 0};
    bool keepVelocity = false;  // carried through a rebuild
    btVector3 keptLinear{0, 0, 0}, keptAngular{0, 0, 0};
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> placeholder;  // a body without colliders
    std::unique_ptr<btRigidBody> rb;
  };

  // A joint: the rest frames it was given (in the limb's and the connected object's rigid
  // frames, about their origins) and the constraint that holds the two bodies now.
  struct JointEntry {
    Joint* joint = nullptr;
    bool captured = false;
    btTransform frameA = btTransform::getIdentity();
    btTransform frameB = btTransform::getIdentity();
    std::unique_ptr<btConeTwistConstraint> constraint;
    const btRigidBody* a = nullptr;
    const btRigidBody* b = nullptr;
  };

  // A pair of colliders in contact, keyed by their slots (lower first).
  struct Touch {
    uint64_t key = 0;
    bool trigger = false;
  };

  enum class EventKind : uint8_t { kTriggerEnter, kTriggerStay, kTriggerExit, kCollisionEnter };
  struct Event {
    EventKind kind;
    Ref<Collider> a, b;
    Ref<Rigidbody> bodyA, bodyB;
    Vec3 velocityA, velocityB;
    std::vector<ContactPoint> contacts;  // as seen from a
  };

  class Dispatcher;
  class PairFilter : public btOverlapFilterCallback {
   public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
  };
  class RayCollector;
  class SweepCollector;
  class PenetrationCollector;

  // Structure.
  // The slot of a member of this world; the debug build checks that it holds that member.
  ColliderEntry& EntryOf(const Collider& c);
  BodyEntry& EntryOf(const Rigidbody& b);
  JointEntry& EntryOf(const Joint& j);
  void ProcessPending();
  void MarkCollider(int h);
  void MarkBody(int h);
  void AdoptCarriedOver();
  int ResolveBody(const Collider& c) const;
  void BuildCollider(int h);
  void DropColliderObject(ColliderEntry& e);
  void TearDownBody(BodyEntry& b);
  void RebuildBody(int h);
  void BuildKinematicBody(int h);
  void ApplySettingsTo(BodyEntry& b);
  void DetachFromBody(int h);
  void PurgeTouches(int h);
  void WatchCollider(int h);
  void UnwatchCollider(int h);
  void CompactLinks();
  // Joints: made again after bodies were rebuilt, dropped before a body's Bullet object goes.
  void RefreshJoints();
  void DropJoint(JointEntry& j);
  void DropJointsOf(const btRigidBody* rb);
  BodyEntry* JointBody(const Rigidbody* r);
  void CaptureJoint(JointEntry& j, const BodyEntry& limb, const Transform& other);

  // Poses.
  void Sync(bool forStep);
  void SyncForQuery();
  void RefreshColliderPose(ColliderEntry& e);
  btTransform ColliderWorld(const ColliderEntry& e) const;
  void PlaceOwnObject(ColliderEntry& e, bool updateBounds);
  void WriteBackBodies();

  // Events.
  void GatherEvents();
  void DeliverEvents();
  void DeliverSide(const Event& e, bool fromB);
  int ColliderOf(const btCollisionObject* o, int index) const;
  Vec3 SideVelocity(int h) const;

  // Queries.
  bool ClipRay(const btVector3& from, const btVector3& dir, float maxDistance, float* length) const;
  bool LayerIn(int h, uint32_t mask) const;
  // The nearest terrain hit of the segment up to `maxFraction`, for the layers of `mask`.
  bool RayTerrains(const btVector3& from, const btVector3& to, uint32_t mask, float maxFraction,
                   int* collider, float* fraction, btVector3* normal) const;
  bool Sweep(const btCollisionObject* self, const btConvexShape& shape, const btVector3& from,
             const btVector3& delta, float* fraction, btVector3* normal,
             btVector3* point = nullptr) const;
  bool WalkableBeyond(const btCollisionObject* self, const btVector3& point,
                      const btVector3& direction, float walkable) const;
  btVector3 SlideController(const ColliderEntry& e, const CharacterController& cc, btVector3 pos,
                            const btVector3& motion, bool useStep, int* flags, bool* steep) const;
  btVector3 Depenetrate(ColliderEntry& e, btVector3 pos);
  /// The solid things a controller's walk from `start` by `motion` could touch, by address.
  std::vector<struct SolidNearby> SolidsNear(const ColliderEntry& e, const CharacterController& cc,
                                             const btVector3& start, const btVector3& motion) const;

  BodyEntry* BodyOf(const Rigidbody& b);
  btRigidBody* DynamicRb(const Rigidbody& b);
  btRigidBody* KinematicRb(const BodyEntry& b) const;

  Scene& scene_;
  Engine& engine_;
  physics::CarryOver* carry_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<Dispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  PairFilter filter_;

  std::vector<ColliderEntry> colliders_;
  std::vector<Watch> watch_;  // by collider slot
  std::vector<physics::Link> links_;
  size_t staleLinks_ = 0;
  std::vector<int> freeColliders_;
  std::vector<int> terrains_;  // colliders whose rays this world walks itself
  std::vector<BodyEntry> bodies_;
  std::vector<int> freeBodies_;
  std::vector<int> pendingColliders_;
  std::vector<int> pendingBodies_;
  bool pending_ = false;
  std::vector<JointEntry> joints_;
  std::vector<int> freeJoints_;
  bool jointsDirty_ = false;
  std::vector<std::pair<int, int>> writeOrder_;  // (depth, body slot) of the bodies written back

  std::vector<Touch> touching_;  // sorted by key
  std::vector<Event> events_;
  float lastStep_ = 0;
  int64_t steps_ = 0;
  int64_t querySyncFrame_ = -1;
  int64_t querySyncStep_ = -1;
};

}  // namespace platform
