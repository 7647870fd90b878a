/*
 * Keeps a Bullet world in line with the scene's components and brings the results back as poses,
 * events and ray hits. Adding or changing a component mostly just marks it; ProcessPending later
 * builds the marked colliders, then the bodies made of them, then the joints between those. Step
 * syncs moved transforms, simulates, writes poses back, and then gathers and delivers events, in
 * that order. Components hold handles into slot vectors whose free slots are reused, and Bullet
 * objects carry the handle back in their user index. Shapes must outlive the Bullet objects that
 * point at them, which sets the order of the teardown code.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Assert.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace platform {

namespace physics {
// Lives on the engine and so outlasts any one scene's world. A dying world leaves here the
// components that still exist, and the world of their scene picks them up through
// AdoptCarriedOver.
struct CarryOver {
  explicit CarryOver(Engine&) {}
  std::vector<Ref<Component>> items;
};
}  // namespace physics

namespace {

using physics::ChainState;
using physics::CheckChain;
using physics::Link;
using physics::RefreshChain;
using physics::ShapeKind;

// What the broadphase pair filter needs to know about each Bullet object, in its user index 2.
constexpr int kSideTrigger = 1;
constexpr int kSideHasBody = 2;  // a rigid body or a character controller
constexpr int kSideDynamic = 4;
constexpr int kSideTerrain = 8;  // rays walk it here, not in Bullet

constexpr float kDefaultGravity = -9.81f;
// Two colliders meet when their surfaces come this close; once met, they stay in contact until
// Bullet drops the last contact point (a couple of centimetres apart), so resting contacts do
// not flicker.
constexpr float kContactSlop = 1e-3f;
// Bodies slower than this for two seconds fall asleep.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
// Bullet takes a mass of 0 as immovable, so a simulated body gets at least this much.
constexpr float kMinMass = 1e-4f;

btVector3 ToBt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}
Quat FromBt(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}

// A slot by handle. A handle out of range means a component and the world disagree about
// membership; the debug build stops there.
template <class Entry>
Entry& Slot(std::vector<Entry>& slots, int h) {
  SNIPER_ASSERT(h >= 0 && static_cast<size_t>(h) < slots.size(), "physics slot out of range");
  return slots[static_cast<size_t>(h)];
}
template <class Entry>
const Entry& Slot(const std::vector<Entry>& slots, int h) {
  SNIPER_ASSERT(h >= 0 && static_cast<size_t>(h) < slots.size(), "physics slot out of range");
  return slots[static_cast<size_t>(h)];
}

// Puts `a` in the upper and `b` in the lower 32 bits, so keys sort by a and then by b; handles 3
// and 7 give 0x0000000300000007. Each half goes through uint32_t so that no sign bits spill over.
// GatherEvents passes the smaller handle first, which gives a pair one key whichever way round
// Bullet reports it.
uint64_t PairKey(int a, int b) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

// The pose without scale; scale is built into the shapes instead.
btTransform RigidPose(const Transform& t) {
  return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

// Turns three neighbouring freeze bits into per-axis factors, 0 for frozen and 1 for free.
// Constraints of 5 read from kFreezePositionX give (0, 1, 0).
btVector3 FactorOf(int constraints, int firstBit) {
  return {(constraints & firstBit) ? 0.0f : 1.0f, (constraints & (firstBit << 1)) ? 0.0f : 1.0f,
          (constraints & (firstBit << 2)) ? 0.0f : 1.0f};
}

bool WantsPair(int flagsA, int bodyA, int flagsB, int bodyB) {
  // Parts of one body do not meet each other. A body of -1 means none, so two such objects go on
  // to the flag tests.
  if (bodyA >= 0 && bodyA == bodyB) return false;
  const int both = flagsA | flagsB;
  // Triggers report to anything that has a body; solid contacts need something simulated.
  if (both & kSideTrigger) return (both & kSideHasBody) != 0;
  // Two kinematic bodies, or a kinematic and a static one, therefore make no solid contacts.
  return (both & kSideDynamic) != 0;
}

}  // namespace

namespace physics {

// Notes the local pose of each transform from `t` up to, but not including, `stop`, for CheckChain
// to compare with later. A null `stop` goes up to the root.
void RefreshChain(std::vector<Link>& chain, const Transform* t, const Transform* stop) {
  chain.clear();
  for (; t && t != stop; t = t->parent()) chain.push_back({t, physics::LocalPose::Of(*t)});
}

}  // namespace physics

namespace {

// A trigger only needs to know whether it overlaps, not how deep: the distance of the shapes'
// cores less their margins, without the penetration search that solid contacts need. It
// keeps a single point: deep inside, or as near as the two came.
class TriggerOverlap : public btActivatingCollisionAlgorithm {
 public:
  TriggerOverlap(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                 const btCollisionObjectWrapper* b)
      : btActivatingCollisionAlgorithm(ci, a, b) {}
  // The manifold belongs to the dispatcher's pool and has to be handed back to it.
  ~TriggerOverlap() override {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                        const btDispatcherInfo&, btManifoldResult* out) override {
    if (!manifold_)
      manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
    out->setPersistentManifold(manifold_);
    // The one point is made afresh each time, so nothing of an earlier position lingers.
    manifold_->clearManifold();
    // These casts hold because Dispatcher::findAlgorithm makes this algorithm only for two convex
    // shapes.
    const auto* sa = static_cast<const btConvexShape*>(a->getCollisionShape());
    const auto* sb = static_cast<const btConvexShape*>(b->getCollisionShape());
    const btTransform& ta = a->getWorldTransform();
    const btTransform& tb = b->getWorldTransform();
    btGjkEpaSolver2::sResults r;
    if (btGjkEpaSolver2::Distance(sa, ta, sb, tb, tb.getOrigin() - ta.getOrigin(), r)) {
      // A sphere's core is its centre and its margin is its radius, so two spheres of radius 0.5
      // with centres 0.8 apart come out at 0.8 - 0.5 - 0.5 = -0.2, an overlap.
      const float distance = r.distance - sa->getMarginNonVirtual() - sb->getMarginNonVirtual();
      out->addContactPoint(r.normal, r.witnesses[1] + r.normal * sb->getMarginNonVirtual(),
                           distance);
    } else if (r.status == btGjkEpaSolver2::sResults::Penetrating) {
      // The cores themselves overlap, so there is no distance to measure. A fixed depth stands in
      // for it; being below kContactSlop, it counts as touching in GatherEvents.
      const btVector3 between = (ta.getOrigin() + tb.getOrigin()) * 0.5f;
      out->addContactPoint(btVector3(0, 1, 0), between, -kContactSlop - 1e-2f);
    }
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    // The full step is free: a trigger never cuts a motion short.
    return 1;
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_) manifolds.push_back(manifold_);
  }

 private:
  btPersistentManifold* manifold_ = nullptr;
};

}  // namespace

// Gives pairs of convex shapes that involve a trigger the cheap TriggerOverlap and leaves all
// other pairs to Bullet.
class PhysicsWorld::Dispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;

  btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* a,
                                      const btCollisionObjectWrapper* b,
                                      btPersistentManifold* shared,
                                      ebtDispatcherQueryType type) override {
    const int flags =
        a->getCollisionObject()->getUserIndex2() | b->getCollisionObject()->getUserIndex2();
    // With a shared manifold the points belong to a larger pair, and TriggerOverlap, which clears
    // its manifold on each run, would wipe out the others' points.
    if (type == BT_CONTACT_POINT_ALGORITHMS && !shared && (flags & kSideTrigger) &&
        a->getCollisionShape()->isConvex() && b->getCollisionShape()->isConvex()) {
      btCollisionAlgorithmConstructionInfo ci(this, -1);
      // The memory has to come from the dispatcher, since Bullet destroys the algorithm and frees
      // it through the same dispatcher.
      return new (allocateCollisionAlgorithm(sizeof(TriggerOverlap))) TriggerOverlap(ci, a, b);
    }
    return btCollisionDispatcher::findAlgorithm(a, b, shared, type);
  }
};

// Reads the flags and the body handle from user indices 2 and 3. Bullet may ask as soon as an
// object is added, so both are set before that.
bool PhysicsWorld::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a,
                                                       btBroadphaseProxy* b) const {
  const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
  const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
  return WantsPair(oa->getUserIndex2(), oa->getUserIndex3(), ob->getUserIndex2(),
                   ob->getUserIndex3());
}

// ---------------------------------------------------------------------------------------------
// Construction and membership

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(scene),
      engine_(scene.engine()),
      carry_(&scene.engine().Extension<physics::CarryOver>()) {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<Dispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  // Moving bodies' bounds are stretched ahead of them, so they are re-sorted less often.
  broadphase_->setVelocityPrediction(0.5f);
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                     solver_.get(), config_.get());
  world_->setGravity(btVector3(0, kDefaultGravity, 0));
  // Static colliders sleep; the world updates their bounds only when they are moved.
  world_->setForceUpdateAllAabbs(false);
  world_->getPairCache()->setOverlapFilterCallback(&filter_);
}

// Joints go first because constraints refer to bodies, then bodies because their compounds refer
// to collider shapes, and colliders last. Each component's handle and world pointer are cleared so
// that its later hooks do not reach into a dead world.
PhysicsWorld::~PhysicsWorld() {
  std::vector<Ref<Component>> carried;
  for (JointEntry& j : joints_) {
    if (!j.joint) continue;
    DropJoint(j);
    carried.emplace_back(j.joint);
    j.joint->handle_ = -1;
    j.joint->world_ = nullptr;
  }
  for (BodyEntry& b : bodies_) {
    if (!b.body) continue;
    TearDownBody(b);
    carried.emplace_back(b.body);
    b.body->handle_ = -1;
    b.body->world_ = nullptr;
  }
  for (ColliderEntry& e : colliders_) {
    if (!e.collider) continue;
    DropColliderObject(e);
    carried.emplace_back(e.collider);
    e.collider->handle_ = -1;
    e.collider->world_ = nullptr;
  }
  // Whatever is still here belongs to objects that survive into the next scene.
  for (Ref<Component>& r : carried) carry_->items.push_back(std::move(r));
  // Goes from the back, because removing an object shortens the array.
  for (int i = world_->getNumCollisionObjects() - 1; i >= 0; --i)
    world_->removeCollisionObject(world_->getCollisionObjectArray()[i]);
}

PhysicsWorld::ColliderEntry& PhysicsWorld::EntryOf(const Collider& c) {
  ColliderEntry& e = Slot(colliders_, c.handle_);
  SNIPER_ASSERT(e.collider == &c, "a collider's handle names another collider's slot");
  return e;
}

PhysicsWorld::BodyEntry& PhysicsWorld::EntryOf(const Rigidbody& b) {
  BodyEntry& e = Slot(bodies_, b.handle_);
  SNIPER_ASSERT(e.body == &b, "a rigid body's handle names another body's slot");
  return e;
}

PhysicsWorld::JointEntry& PhysicsWorld::EntryOf(const Joint& j) {
  JointEntry& e = Slot(joints_, j.handle_);
  SNIPER_ASSERT(e.joint == &j, "a joint's handle names another joint's slot");
  return e;
}

void PhysicsWorld::MarkCollider(int h) {
  ColliderEntry& e = Slot(colliders_, h);
  // A blank watch keeps Sync away from this collider until BuildCollider watches it again. Its
  // count stays, so the stretch of links can be reused.
  Slot(watch_, h).t = nullptr;
  // The flag keeps a collider from being queued twice, however often it is marked.
  if (!e.pending) {
    e.pending = true;
    pendingColliders_.push_back(h);
  }
  pending_ = true;
}

void PhysicsWorld::MarkBody(int h) {
  BodyEntry& b = Slot(bodies_, h);
  if (!b.pending) {
    b.pending = true;
    pendingBodies_.push_back(h);
  }
  pending_ = true;
}

void PhysicsWorld::AddCollider(Collider& c) {
  if (c.world_ == this) return;
  // A collider belongs to one world at a time, so it leaves the old one before its handle is
  // overwritten.
  if (c.world_) c.world_->RemoveCollider(c);
  int h;
  if (!freeColliders_.empty()) {
    h = freeColliders_.back();
    SNIPER_ASSERT(Slot(colliders_, h).collider == nullptr, "a free collider slot is still taken");
    freeColliders_.pop_back();
  } else {
    // `colliders_` and `watch_` grow together, since one handle indexes both.
    h = static_cast<int>(colliders_.size());
    colliders_.emplace_back();
    watch_.emplace_back();
  }
  // Taken after the vectors have grown, because growing may move the entries.
  ColliderEntry& e = Slot(colliders_, h);
  e = ColliderEntry{};
  e.collider = &c;
  e.kind = physics::KindOf(c);
  c.handle_ = h;
  c.world_ = this;
  // Nothing is built yet. Settings assigned between activation and the next ProcessPending are
  // thus still picked up.
  MarkCollider(h);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  if (c.world_ != this || c.handle_ < 0) return;
  ColliderEntry& e = EntryOf(c);
  const int h = c.handle_;
  // The order matters: the body's compound and the Bullet object point at the shape, which is
  // freed when the entry is reset below.
  DetachFromBody(h);
  DropColliderObject(e);
  // Remembered contacts go too. A collider that later takes over this handle would otherwise
  // inherit them, and this one would get exit events.
  PurgeTouches(h);
  UnwatchCollider(h);
  e = ColliderEntry{};
  freeColliders_.push_back(h);
  c.handle_ = -1;
  c.world_ = nullptr;
}

void PhysicsWorld::ColliderChanged(Collider& c) {
  if (c.world_ != this) return;
  // Without this flag BuildCollider would keep the old shape as long as the scale is the same.
  EntryOf(c).rebuild = true;
  MarkCollider(c.handle_);
}

void PhysicsWorld::AddBody(Rigidbody& b) {
  if (b.world_ == this) return;
  // Leaving the other world first frees its slot and its Bullet body while the old handle is still
  // known.
  if (b.world_) b.world_->RemoveBody(b);
  int h;
  if (!freeBodies_.empty()) {
    h = freeBodies_.back();
    SNIPER_ASSERT(Slot(bodies_, h).body == nullptr, "a free body slot is still taken");
    freeBodies_.pop_back();
  } else {
    h = static_cast<int>(bodies_.size());
    bodies_.emplace_back();
  }
  BodyEntry& e = Slot(bodies_, h);
  e = BodyEntry{};
  e.body = &b;
  // The start velocity is stored as if it were kept from an earlier Bullet body, so RebuildBody
  // hands it over the same way. BuildKinematicBody's path drops it.
  if (b.startVelocity.SqrLength() > 0) {
    e.keptLinear = ToBt(b.startVelocity);
    e.keepVelocity = true;
  }
  b.handle_ = h;
  b.world_ = this;
  MarkBody(h);
  // Colliders already in the world below it may belong to it now.
  for (Collider* c : b.object().GetComponentsInChildren<Collider>())
    if (c->world_ == this) MarkCollider(c->handle_);
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
  if (b.world_ != this || b.handle_ < 0) return;
  const int h = b.handle_;
  BodyEntry& e = EntryOf(b);
  // Takes the compound apart while the colliders' shapes are all still there.
  TearDownBody(e);
  // The colliders stay in the world. Marked, they look for a body further up when next built, and
  // without one they become static.
  for (int c : e.colliders) {
    ColliderEntry& ce = Slot(colliders_, c);
    ce.body = -1;
    ce.child = -1;
    MarkCollider(c);
  }
  e = BodyEntry{};
  freeBodies_.push_back(h);
  b.handle_ = -1;
  b.world_ = nullptr;
}

void PhysicsWorld::AdoptCarriedOver() {
  if (carry_->items.empty()) return;
  std::vector<Ref<Component>> keep;
  // The list is emptied first, so that the components of other scenes can be put back at the end
  // without being walked again.
  std::vector<Ref<Component>> items = std::move(carry_->items);
  carry_->items.clear();
  for (Ref<Component>& r : items) {
    Component* c = r.get();
    if (!c) continue;
    // Belongs to another scene, so it waits for that scene's world.
    if (&c->scene() != &scene_) {
      keep.push_back(std::move(r));
      continue;
    }
    // An inactive one joins through its activation hook later.
    if (!c->IsActiveAndEnabled()) continue;
    if (auto* body = dynamic_cast<Rigidbody*>(c))
      AddBody(*body);
    else if (auto* collider = dynamic_cast<Collider*>(c))
      AddCollider(*collider);
    else if (auto* joint = dynamic_cast<Joint*>(c))
      AddJoint(*joint);
  }
  for (Ref<Component>& r : keep) carry_->items.push_back(std::move(r));
}

// Starts at the collider's own object and climbs. A Rigidbody that is not in this world is passed
// over, so a disabled one does not hide an active one above it.
int PhysicsWorld::ResolveBody(const Collider& c) const {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    for (const auto& comp : t->object().components())
      if (const auto* b = dynamic_cast<const Rigidbody*>(comp.get()))
        if (b->world_ == this && b->handle_ >= 0) return b->handle_;
  return -1;
}

void PhysicsWorld::DetachFromBody(int h) {
  ColliderEntry& e = Slot(colliders_, h);
  if (e.body < 0) return;
  BodyEntry& b = Slot(bodies_, e.body);
  // Membership ends whatever the mode; the compound is concerned only if this collider was part of
  // it.
  std::erase(b.colliders, h);
  // The body's compound holds this collider's shape: take it apart before the shape goes.
  if (e.mode == Mode::kChild) {
    TearDownBody(b);
    b.rebuild = true;
    MarkBody(e.body);
  }
  e.body = -1;
  e.child = -1;
}

void PhysicsWorld::DropColliderObject(ColliderEntry& e) {
  // Colliders that are part of a body's compound have no object of their own.
  if (!e.object) return;
  // The handle must leave `terrains_` along with the object, or the next build of this collider
  // would list it twice.
  if (e.kind == ShapeKind::kTerrain) std::erase(terrains_, e.object->getUserIndex());
  // Bullet keeps rigid bodies in a list of their own besides the general one, so each sort needs
  // its matching removal.
  if (auto* rb = btRigidBody::upcast(e.object.get()))
    world_->removeRigidBody(rb);
  else
    world_->removeCollisionObject(e.object.get());
  e.object.reset();
}

// Removes the Bullet body but keeps the entry and its list of colliders, so RebuildBody can start
// again from them.
void PhysicsWorld::TearDownBody(BodyEntry& b) {
  if (b.rb) {
    // Constraints hold references to the body and must be gone before it is.
    DropJointsOf(b.rb.get());
    // Saved so that a rebuild, for instance after a collider was added, does not stop a moving
    // body.
    b.keptLinear = b.rb->getLinearVelocity();
    b.keptAngular = b.rb->getAngularVelocity();
    b.keepVelocity = true;
    world_->removeRigidBody(b.rb.get());
    b.rb.reset();
  }
  // Freed after the body, which was pointing at it.
  b.compound.reset();
  b.placeholder.reset();
  b.children.clear();
  // The child numbers referred to the compound that has just gone.
  for (int c : b.colliders) Slot(colliders_, c).child = -1;
}

void PhysicsWorld::WatchCollider(int h) {
  const ColliderEntry& e = Slot(colliders_, h);
  Watch& w = Slot(watch_, h);
  const Transform* t = &e.collider->transform();
  // The watch ends below the body's transform. Moves at or above that carry body and collider
  // along together, and the body's own chain notices them.
  const Transform* stop = e.body >= 0 ? &Slot(bodies_, e.body).body->transform() : nullptr;
  uint32_t count = 0;
  for (const Transform* p = t; p && p != stop; p = p->parent()) ++count;
  // A chain of the same length overwrites its old stretch of `links_`. A different length gets a
  // new stretch at the end, and the old one is counted as stale.
  if (count != w.count) {
    staleLinks_ += w.count;
    w.first = static_cast<uint32_t>(links_.size());
    links_.resize(links_.size() + count);
  }
  w.t = t;
  w.stop = stop;
  w.body = e.body;
  w.count = count;
  Link* link = links_.data() + w.first;
  for (const Transform* p = t; p && p != stop; p = p->parent())
    *link++ = {p, physics::LocalPose::Of(*p)};
  // Packs only when stale links exceed both 4096 and half of the total, so the cost is spread over
  // many changes: 10000 links with 5001 stale ones qualify.
  if (staleLinks_ > 4096 && staleLinks_ > links_.size() / 2) CompactLinks();
}

void PhysicsWorld::UnwatchCollider(int h) {
  Watch& w = Slot(watch_, h);
  // The stretch stays in `links_` as waste until the next packing.
  staleLinks_ += w.count;
  w = Watch{};
}

void PhysicsWorld::CompactLinks() {
  std::vector<Link> packed;
  packed.reserve(links_.size() - staleLinks_);
  for (Watch& w : watch_) {
    const uint32_t first = static_cast<uint32_t>(packed.size());
    // Copies each watch's stretch, including those of colliders waiting for a rebuild, whose count
    // is still valid. An empty watch copies nothing.
    packed.insert(packed.end(), links_.begin() + w.first, links_.begin() + w.first + w.count);
    w.first = first;
  }
  links_ = std::move(packed);
  staleLinks_ = 0;
}

// The handle may sit in either half of the key. Erasing keeps the order, which GatherEvents relies
// on.
void PhysicsWorld::PurgeTouches(int h) {
  std::erase_if(touching_, [h](const Touch& t) {
    return static_cast<int>(t.key >> 32) == h || static_cast<int>(t.key & 0xFFFFFFFFu) == h;
  });
}

// ---------------------------------------------------------------------------------------------
// Building

void PhysicsWorld::ProcessPending() {
  // Comes first, so that adopted components are built in this same pass.
  AdoptCarriedOver();
  if (!pending_) {
    // Joints can need work when no collider or body does, as after AddJoint.
    if (jointsDirty_) RefreshJoints();
    return;
  }
  pending_ = false;

  // A body that changed between simulated and kinematic gives its colliders new roles.
  for (size_t i = 0; i < pendingBodies_.size(); ++i) {
    const int h = pendingBodies_[i];
    BodyEntry& b = Slot(bodies_, h);
    // The list may name slots that have since been emptied, or reused and queued again; the flag
    // lets each be handled once.
    if (!b.body || !b.pending) continue;
    b.pending = false;
    const bool dynamic = !b.body->isKinematic;
    // A body without a Bullet body is new, was taken apart, or is kinematic with no solid parts.
    // Its colliders are marked so that their mode is worked out against the present role.
    if (dynamic != b.dynamic || !b.rb) {
      TearDownBody(b);
      b.dynamic = dynamic;
      for (int c : b.colliders) MarkCollider(c);
    }
    // Only a new body takes its pose here. A body already in the world is rebuilt where it
    // was last synced, and the sync moves it and all of its colliders on from there; taking
    // a move in here would leave behind the colliders that are not being rebuilt.
    if (b.chain.empty()) {
      RefreshChain(b.chain, &b.body->transform(), nullptr);
      b.pose = RigidPose(b.body->transform());
      b.scale = b.body->transform().lossyScale();
    }
    b.rebuild = true;
  }
  pendingBodies_.clear();

  for (size_t i = 0; i < pendingColliders_.size(); ++i) {
    const int h = pendingColliders_[i];
    ColliderEntry& e = Slot(colliders_, h);
    // Same as for bodies: an emptied slot or a second mention is skipped.
    if (!e.collider || !e.pending) continue;
    e.pending = false;
    BuildCollider(h);
  }
  pendingColliders_.clear();

  // Runs after all marked colliders are built, because a body takes the shapes, volumes and
  // offsets of its children from them.
  for (size_t h = 0; h < bodies_.size(); ++h)
    if (bodies_[h].body && bodies_[h].rebuild) RebuildBody(static_cast<int>(h));
  // Building may have found more to do (a body taken apart by a moved child).
  if (pending_) ProcessPending();
  // Last, since a constraint needs the finished Bullet bodies at both ends.
  if (jointsDirty_) RefreshJoints();
}

// Builds one collider from scratch except for its shape, which is kept if it still fits. The
// result is either a child of its body's compound, which RebuildBody then assembles, or a Bullet
// object of its own.
void PhysicsWorld::BuildCollider(int h) {
  ColliderEntry& e = Slot(colliders_, h);
  Collider& c = *e.collider;
  // A controller moves by itself and never becomes part of a body.
  const int body = e.kind == ShapeKind::kController ? -1 : ResolveBody(c);
  if (body != e.body) {
    DetachFromBody(h);
    if (body >= 0) Slot(bodies_, body).colliders.push_back(h);
    e.body = body;
  }
  BodyEntry* b = body >= 0 ? &Slot(bodies_, body) : nullptr;
  // The compound points at the shape that may be replaced below, so it is taken apart first.
  if (e.mode == Mode::kChild && b) {
    TearDownBody(*b);
    b->rebuild = true;
  }
  DropColliderObject(e);

  e.params = physics::ReadParams(c, e.kind);
  // Solid colliders of a body join its compound; triggers, terrain and (on kinematic bodies)
  // triangle meshes follow it as objects of their own. Simulated bodies and triggers need
  // convex meshes.
  const bool dynamicBody = b && b->dynamic;
  const bool convex = dynamicBody || e.params.trigger;
  // True for a hollow mesh that may stay one. It is kept as an object of its own, outside the
  // body's compound.
  const bool concave = e.kind == ShapeKind::kMesh && !e.params.convex && !convex;
  const Mode mode = (b && !e.params.trigger && e.kind != ShapeKind::kTerrain && !concave)
                        ? Mode::kChild
                        : Mode::kOwn;
  // Needs `e.body` settled above, because the body's transform is where the watch stops.
  WatchCollider(h);
  const Vec3 scale = c.transform().lossyScale();
  // Building can be costly, above all for meshes and terrain. The shape is reused unless the
  // settings, the scale or the need for convexity changed.
  if (e.rebuild || !(scale == e.scale) || convex != e.builtConvex || !e.built.shape) {
    e.built = physics::BuildShape(c, e.params, scale, convex);
    e.scale = scale;
    e.builtConvex = convex;
    e.rebuild = false;
  }
  e.mode = mode;
  // Uses `built.offset`, so the shape has to be there first.
  RefreshColliderPose(e);
  if (mode == Mode::kChild) {
    b->rebuild = true;
    return;
  }

  // An object that follows a body or a controller is moved by code, whether or not that body is
  // simulated. A trigger on a simulated body is thus kinematic itself.
  const bool kinematic = b || e.kind == ShapeKind::kController;
  const btTransform world = ColliderWorld(e);
  int flags = 0;
  if (e.params.trigger) flags |= kSideTrigger;
  if (kinematic) flags |= kSideHasBody;
  if (e.kind == ShapeKind::kTerrain) {
    flags |= kSideTerrain;
    terrains_.push_back(h);
  }
  if (kinematic) {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, e.built.shape.get());
    auto rb = std::make_unique<btRigidBody>(info);
    rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Kinematic objects are moved from outside, so they must not fall asleep and drop out of the
    // world's updates.
    rb->setActivationState(DISABLE_DEACTIVATION);
    e.object = std::move(rb);
  } else {
    e.object = std::make_unique<btCollisionObject>();
    e.object->setCollisionShape(e.built.shape.get());
    e.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
  }
  // Contacts are still found, but they push nothing.
  if (e.params.trigger || e.built.empty)
    e.object->setCollisionFlags(e.object->getCollisionFlags() |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  // All three indices are set before the object is added, because adding it already runs the pair
  // filter. This one is the collider's handle, 0 or more.
  e.object->setUserIndex(h);
  e.object->setUserIndex2(flags);
  e.object->setUserIndex3(body);
  e.object->setWorldTransform(world);
  // Bullet derives a kinematic object's velocity from the difference between these two transforms.
  // Equal ones keep it from starting with a jump.
  e.object->setInterpolationWorldTransform(world);
  if (auto* rb = btRigidBody::upcast(e.object.get())) {
    world_->addRigidBody(rb);
  } else {
    world_->addCollisionObject(e.object.get());
    // An object marked as asleep is left out of the world's own bounds update; PlaceOwnObject does
    // it when the collider moves.
    e.object->setActivationState(ISLAND_SLEEPING);
  }
}

// Puts the body's solid children into one compound and makes a new Bullet body around it. Their
// shapes and `rel` poses must be up to date, which ProcessPending sees to.
void PhysicsWorld::RebuildBody(int h) {
  BodyEntry& b = Slot(bodies_, h);
  b.rebuild = false;
  TearDownBody(b);
  // The teardown above dropped any constraints on the old body, and RefreshJoints has to make them
  // again for the new one.
  jointsDirty_ = true;
  const Rigidbody& r = *b.body;
  b.applied = {r.mass, r.useGravity, r.isKinematic, r.constraints};
  b.com.setIdentity();
  // The order in `children` is the order in the compound, so ColliderOf can turn a child number
  // back into a collider.
  for (int c : b.colliders)
    if (Slot(colliders_, c).mode == Mode::kChild) b.children.push_back(c);
  if (!b.dynamic) {
    // A kinematic body gets its velocity from its moves, so a kept one has no use.
    b.keepVelocity = false;
    BuildKinematicBody(h);
    return;
  }

  const float mass = std::max(r.mass, kMinMass);
  btCollisionShape* shape = nullptr;
  btVector3 inertia(1, 1, 1);
  if (b.children.empty()) {
    // Nothing to collide with, but it still falls and takes forces.
    b.placeholder = std::make_unique<btSphereShape>(0.05f);
    // Inertia for mass 1, like that of the compound below, since it is multiplied by the mass
    // later.
    b.placeholder->calculateLocalInertia(1, inertia);
    shape = b.placeholder.get();
  } else {
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
    std::vector<btScalar> masses;
    float volume = 0;
    // Mass is shared out by volume, as if all parts had the same density: volumes 1 and 3 give
    // 0.25 and 0.75. The shares add up to 1, so the inertia found from them is that of a body of
    // mass 1. Without any volume the parts share equally.
    for (int c : b.children) volume += Slot(colliders_, c).built.volume;
    for (size_t i = 0; i < b.children.size(); ++i) {
      ColliderEntry& e = Slot(colliders_, b.children[i]);
      e.child = static_cast<int>(i);
      b.compound->addChildShape(e.rel, e.built.shape.get());
      masses.push_back(volume > 0 ? e.built.volume / volume
                                  : 1.0f / static_cast<float>(b.children.size()));
    }
    btTransform principal;
    b.compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    for (size_t i = 0; i < b.children.size(); ++i) {
      const ColliderEntry& e = Slot(colliders_, b.children[i]);
      // Bullet takes a body's origin as its centre of mass. The children are shifted into the
      // principal frame, so the compound's origin lies there.
      b.compound->updateChildTransform(static_cast<int>(i), principal.inverseTimes(e.rel), false);
    }
    // The updates above were told not to do this each time; once at the end is enough.
    b.compound->recalculateLocalAabb();
    // From here on `com` converts between the object's pose and Bullet's: Bullet's is pose * com,
    // and WriteBackBodies undoes it.
    b.com = principal;
    shape = b.compound.get();
  }
  // Kept per unit of mass, so that ApplySettingsTo can change the mass without a rebuild.
  b.unitInertia = inertia;
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia * mass);
  info.m_linearSleepingThreshold = kSleepLinear;
  info.m_angularSleepingThreshold = kSleepAngular;
  b.rb = std::make_unique<btRigidBody>(info);
  const btTransform world = b.pose * b.com;
  b.rb->setWorldTransform(world);
  b.rb->setInterpolationWorldTransform(world);
  // Body handles are stored as -2 - h, so body 0 is -2 and body 3 is -5. That keeps them apart
  // from collider handles, which start at 0, and from Bullet's default of -1.
  b.rb->setUserIndex(-2 - h);
  b.rb->setUserIndex2(kSideHasBody | kSideDynamic);
  b.rb->setUserIndex3(h);
  if (b.children.empty())
    b.rb->setCollisionFlags(b.rb->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  // Fast small bodies sweep a sphere instead of passing through thin walls.
  btVector3 lo, hi;
  shape->getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 half = (hi - lo) * 0.5f;
  // Half the thinnest side, at least 0.01. A cube 0.2 wide starts sweeping once it moves more than
  // 0.1 in a step, with a sphere of radius 0.08 that fits inside it.
  const float smallest = std::max(std::min({half.x(), half.y(), half.z()}), 0.01f);
  b.rb->setCcdMotionThreshold(smallest);
  b.rb->setCcdSweptSphereRadius(smallest * 0.8f);
  world_->addRigidBody(b.rb.get());
  // Comes after addRigidBody, which gives the body the world's gravity; a body without gravity has
  // it taken away here.
  ApplySettingsTo(b);
  if (b.keepVelocity) {
    // The factors are set by now, so a kept velocity along a frozen axis is dropped.
    b.rb->setLinearVelocity(b.keptLinear * b.rb->getLinearFactor());
    b.rb->setAngularVelocity(b.keptAngular * b.rb->getAngularFactor());
    b.keepVelocity = false;
  }
}

void PhysicsWorld::BuildKinematicBody(int h) {
  // Moved by its transform: one compound of its solid colliders, about the object's origin.
  BodyEntry& b = Slot(bodies_, h);
  // With triggers, terrain or hollow meshes alone there is nothing to put in a compound. `rb` then
  // stays null, and KinematicRb looks at the colliders' own objects.
  if (b.children.empty()) return;
  b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
  for (size_t i = 0; i < b.children.size(); ++i) {
    ColliderEntry& e = Slot(colliders_, b.children[i]);
    e.child = static_cast<int>(i);
    // `com` is the identity for kinematic bodies, so the offsets go in unchanged.
    b.compound->addChildShape(e.rel, e.built.shape.get());
  }
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b.compound.get());
  b.rb = std::make_unique<btRigidBody>(info);
  b.rb->setCollisionFlags(b.rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  b.rb->setActivationState(DISABLE_DEACTIVATION);
  b.rb->setWorldTransform(b.pose);
  b.rb->setInterpolationWorldTransform(b.pose);
  b.rb->setUserIndex(-2 - h);
  // Without kSideDynamic the pair filter lets it meet simulated bodies and triggers, but not the
  // static world.
  b.rb->setUserIndex2(kSideHasBody);
  b.rb->setUserIndex3(h);
  world_->addRigidBody(b.rb.get());
}

// Carries over the settings that need no rebuild. `applied` records what was seen, which lets Sync
// notice later changes.
void PhysicsWorld::ApplySettingsTo(BodyEntry& b) {
  const Rigidbody& r = *b.body;
  b.applied = {r.mass, r.useGravity, r.isKinematic, r.constraints};
  btRigidBody* rb = b.dynamic ? b.rb.get() : nullptr;
  // For a kinematic body, noting the settings was all there was to do.
  if (!rb) return;
  const float mass = std::max(r.mass, kMinMass);
  rb->setMassProps(mass, b.unitInertia * mass);
  if (r.useGravity) {
    // The flag keeps the body out of Bullet's own handing out of gravity; both the flag and the
    // present value have to be set.
    rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(world_->getGravity());
  } else {
    rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(btVector3(0, 0, 0));
  }
  const btVector3 linear = FactorOf(r.constraints, kFreezePositionX);
  const btVector3 angular = FactorOf(r.constraints, kFreezeRotationX);
  rb->setLinearFactor(linear);
  rb->setAngularFactor(angular);
  // The factors hold back only changes to the velocity, so what the body already has along a
  // frozen axis is removed here.
  rb->setLinearVelocity(rb->getLinearVelocity() * linear);
  rb->setAngularVelocity(rb->getAngularVelocity() * angular);
  // The world-space inertia is derived from the mass properties set above.
  rb->updateInertiaTensor();
  rb->activate(true);
}

// ---------------------------------------------------------------------------------------------
// Poses

void PhysicsWorld::RefreshColliderPose(ColliderEntry& e) {
  const Transform& t = e.collider->transform();
  const Quat q = t.rotation();
  // The offset is in unscaled local units, so it is scaled, then turned, then added to the
  // position.
  const Vec3 origin = t.position() + q * Vec3::Scale(e.built.offset, t.lossyScale());
  // The walking capsule stays upright whatever its object's turn.
  const btTransform frame(e.kind == ShapeKind::kController ? btQuaternion::getIdentity() : ToBt(q),
                          ToBt(origin));
  // Against the body's transform as it is now, not the pose last synced: a collider built
  // before the sync catches up with a move of its body must not take that move in as its own
  // offset.
  e.rel =
      e.body >= 0 ? RigidPose(Slot(bodies_, e.body).body->transform()).inverseTimes(frame) : frame;
}

// Uses the pose last synced or simulated, not the live transform. Without a body `rel` is already
// the world pose.
btTransform PhysicsWorld::ColliderWorld(const ColliderEntry& e) const {
  return e.body >= 0 ? Slot(bodies_, e.body).pose * e.rel : e.rel;
}

void PhysicsWorld::PlaceOwnObject(ColliderEntry& e, bool updateBounds) {
  const btTransform world = ColliderWorld(e);
  // Leaves the interpolation transform alone, so Bullet can tell a kinematic object's velocity
  // from the difference at the next step.
  e.object->setWorldTransform(world);
  // Sleeping static objects are never refreshed by the world itself.
  if (updateBounds || !e.object->isKinematicObject()) world_->updateSingleAabb(e.object.get());
}

// Brings moves and settings made in code into Bullet. Bodies go first, since the collider loop
// uses their new poses and their moved flags. With `forStep` the bounds of awake objects are left
// to the coming step; for a query they are updated here.
void PhysicsWorld::Sync(bool forStep) {
  ProcessPending();

  // Settings changed in code without ApplySettings still count.
  bool kinds = false;
  for (size_t h = 0; h < bodies_.size(); ++h) {
    BodyEntry& b = bodies_[h];
    if (!b.body) continue;
    const Rigidbody& r = *b.body;
    const BodySettings now{r.mass, r.useGravity, r.isKinematic, r.constraints};
    if (now == b.applied) continue;
    // `dynamic` is the opposite of isKinematic, so equal values mean that the role changed, which
    // takes a rebuild.
    if (now.isKinematic == b.dynamic) {
      MarkBody(static_cast<int>(h));
      kinds = true;
    } else {
      ApplySettingsTo(b);
    }
  }
  if (kinds) ProcessPending();

  for (BodyEntry& b : bodies_) {
    // Cleared for all bodies first thing, because the collider loop reads them.
    b.moved = b.scaleChanged = false;
    if (!b.body) continue;
    const Transform& t = b.body->transform();
    // The chain runs to the root, so a move of any parent counts as a move of the body.
    if (CheckChain(b.chain.data(), b.chain.size(), &t, nullptr) == ChainState::kSame) continue;
    RefreshChain(b.chain, &t, nullptr);
    const Vec3 scale = t.lossyScale();
    b.pose = RigidPose(t);
    b.scaleChanged = !(scale == b.scale);
    b.scale = scale;
    b.moved = true;
    if (b.rb) {
      // Moved by code, a simulated body jumps there keeping its velocity; a kinematic one
      // gets the velocity of the move at the next step.
      const btTransform world = b.pose * b.com;
      // The interpolation transform of a kinematic body is not touched, as Bullet needs the old
      // one to work out the velocity.
      b.rb->setWorldTransform(world);
      if (b.dynamic) {
        b.rb->setInterpolationWorldTransform(world);
        b.rb->activate(true);
      }
      if (!forStep) world_->updateSingleAabb(b.rb.get());
    }
  }

  constexpr size_t kAhead = 8;
  for (size_t h = 0; h < watch_.size(); ++h) {
    // The transforms are spread over memory: ask for them a little early.
    if (h + kAhead < watch_.size() && watch_[h + kAhead].t) {
      __builtin_prefetch(watch_[h + kAhead].t);
    }
    const Watch& w = watch_[h];
    if (!w.t) continue;
    BodyEntry* b = w.body >= 0 ? &Slot(bodies_, w.body) : nullptr;
    const ChainState state = CheckChain(links_.data() + w.first, w.count, w.t, w.stop);
    ColliderEntry& e = colliders_[h];
    // The parents between collider and body changed, so it may belong to another body now and has
    // to be built again.
    if (state == ChainState::kRestructured) {
      MarkCollider(static_cast<int>(h));
      continue;
    }
    // Own means that the collider shifted relative to its body; otherwise it is at most carried
    // along.
    const bool own = state == ChainState::kMoved || (b && b->scaleChanged);
    if (!own && !(b && b->moved)) continue;
    if (own) {
      // Scale is part of the shape, so a new one needs a rebuild and not just a new pose.
      if (!(w.t->lossyScale() == e.scale)) {
        e.rebuild = true;
        MarkCollider(static_cast<int>(h));
        continue;
      }
      // Takes in the new local poses, or the same move would be found again at the next sync.
      WatchCollider(static_cast<int>(h));
      RefreshColliderPose(e);
    }
    if (e.mode == Mode::kChild) {
      if (own && b->compound && e.child >= 0) {
        // Children sit in the centre-of-mass frame, hence the conversion. Mass distribution is not
        // worked out again for a shifted child.
        b->compound->updateChildTransform(e.child, b->com.inverseTimes(e.rel), true);
        b->rb->activate(true);
        if (!forStep) world_->updateSingleAabb(b->rb.get());
      }
      // A child that did not shift itself needs nothing, since the compound carries it.
      continue;
    }
    if (e.object) PlaceOwnObject(e, !forStep);
  }
  if (pending_) ProcessPending();
}

void PhysicsWorld::SyncForQuery() {
  // Runs on each query, so a collider added since the last one can be hit even if the transforms
  // are not looked at again.
  ProcessPending();
  const int64_t frame = engine_.time().FrameCount();
  // Looking at all transforms is done once per frame and step count. Several casts in a row pay
  // for one sync.
  if (frame == querySyncFrame_ && steps_ == querySyncStep_) return;
  querySyncFrame_ = frame;
  querySyncStep_ = steps_;
  Sync(false);
}

void PhysicsWorld::SyncTransforms() {
  Sync(false);
  // Recorded as for a query, so the next cast in this frame does not sync again.
  querySyncFrame_ = engine_.time().FrameCount();
  querySyncStep_ = steps_;
}

void PhysicsWorld::WriteBackBodies() {
  // Parents first: a body below another (a limb below its parent limb) is placed in the world
  // after its parent has moved, and the links it remembers are the final ones.
  writeOrder_.clear();
  bool sorted = true;
  for (size_t h = 0; h < bodies_.size(); ++h) {
    const BodyEntry& b = bodies_[h];
    // A sleeping body has not moved, so its transform is left alone.
    if (!b.dynamic || !b.rb || !b.rb->isActive()) continue;
    int depth = 0;
    for (const Transform* t = b.body->transform().parent(); t; t = t->parent()) ++depth;
    // Sorting is skipped when the depths already rise, as in 0, 0, 1; depths 0, 2, 1 need it.
    if (!writeOrder_.empty() && depth < writeOrder_.back().first) sorted = false;
    writeOrder_.emplace_back(depth, static_cast<int>(h));
  }
  if (!sorted) std::stable_sort(writeOrder_.begin(), writeOrder_.end());
  for (const auto& entry : writeOrder_) {
    BodyEntry& b = Slot(bodies_, entry.second);
    // Undoes pose * com, going from the centre of mass back to the object's origin.
    b.pose = b.rb->getWorldTransform() * b.com.inverse();
    Transform& t = b.body->transform();
    t.SetPosition(FromBt(b.pose.getOrigin()));
    t.SetRotation(FromBt(b.pose.getRotation()));
    // The new pose is noted as known; otherwise the next Sync would take it for a move made by
    // code.
    RefreshChain(b.chain, &t, nullptr);
    // Triggers and terrain on the body are separate objects and have to be carried along by hand.
    for (int c : b.colliders) {
      ColliderEntry& e = Slot(colliders_, c);
      if (e.mode == Mode::kOwn && e.object) PlaceOwnObject(e, true);
    }
  }
}

void PhysicsWorld::Step(float dt) {
  // Written this way round so that NaN is turned away as well as zero and negative steps.
  if (!(dt > 0)) return;
  Sync(true);
  const btVector3 g = world_->getGravity();
  for (BodyEntry& b : bodies_) {
    if (!b.dynamic || !b.rb) continue;
    if (b.rb->isActive()) {
      // Drag as a share of the velocity lost per second.
      const float drag = std::max(0.0f, b.body->drag);
      const float angularDrag = std::max(0.0f, b.body->angularDrag);
      // Dividing, instead of subtracting a share, cannot reverse the motion however large the drag
      // is. With drag 1 and a step of 0.02 the velocity is divided by 1.02.
      if (drag > 0) b.rb->setLinearVelocity(b.rb->getLinearVelocity() / (1 + drag * dt));
      if (angularDrag > 0)
        b.rb->setAngularVelocity(b.rb->getAngularVelocity() / (1 + angularDrag * dt));
    }
    // The velocity the step's contacts meet: gravity is added before they are solved.
    b.preVelocity = b.rb->getLinearVelocity();
    if (b.body->useGravity && b.rb->isActive()) b.preVelocity += g * dt * b.rb->getLinearFactor();
  }
  // Zero substeps make Bullet advance by exactly `dt` in one go, without collecting time or
  // interpolating.
  world_->stepSimulation(dt, 0, dt);
  // A changed count makes the next query sync again.
  ++steps_;
  WriteBackBodies();
  GatherEvents();
  // Events come after the write-back, so hooks see the objects where the step left them.
  DeliverEvents();
}

// ---------------------------------------------------------------------------------------------
// Events

int PhysicsWorld::ColliderOf(const btCollisionObject* o, int index) const {
  // Reverses the numbering used when objects are built: 0 and up is a collider, -2 and below is a
  // body, and -1 yields no collider.
  const int ui = o->getUserIndex();
  if (ui >= 0) return ui;
  const int h = -2 - ui;
  if (h < 0 || static_cast<size_t>(h) >= bodies_.size()) return -1;
  const std::vector<int>& children = Slot(bodies_, h).children;
  if (children.empty()) return -1;
  // Bullet reports which compound child was hit. If the number does not fit, the body's first
  // child stands for it.
  if (index >= 0 && static_cast<size_t>(index) < children.size())
    return children[static_cast<size_t>(index)];
  return children[0];
}

Vec3 PhysicsWorld::SideVelocity(int h) const {
  const ColliderEntry& e = Slot(colliders_, h);
  // A controller moves through Move(), so its speed comes from there and not from Bullet.
  if (e.kind == ShapeKind::kController)
    return static_cast<const CharacterController*>(e.collider)->velocity();
  if (e.body < 0) return {};
  const BodyEntry& b = Slot(bodies_, e.body);
  // The velocity before the step, since the present one already contains the bounce.
  if (b.dynamic) return FromBt(b.preVelocity);
  // A kinematic body's solid parts share its Bullet body, while other parts have objects with
  // velocities of their own.
  const btRigidBody* rb = e.mode == Mode::kChild ? b.rb.get() : btRigidBody::upcast(e.object.get());
  return rb ? FromBt(rb->getLinearVelocity()) : Vec3{};
}

// Compares this step's contacts with the pairs that were touching before, both sorted by pair key,
// in one merge. A pair found only in the contacts begins, one found in both goes on, and one found
// only in `touching_` ends.
void PhysicsWorld::GatherEvents() {
  struct Contact {
    uint64_t key;
    int a, b;
    float distance;
    Vec3 point, normal;  // normal as seen from a
  };
  std::vector<Contact> contacts;
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    for (int k = 0; k < n; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      const int c0 = ColliderOf(m->getBody0(), pt.m_index0);
      const int c1 = ColliderOf(m->getBody1(), pt.m_index1);
      // Skips contacts whose side cannot be traced to a collider, such as a body with no children.
      if (c0 < 0 || c1 < 0 || c0 == c1) continue;
      const bool swap = c0 > c1;
      // Bullet's normal points from its second object to its first. It is flipped with the pair,
      // so that it always points towards `a`.
      const Vec3 normal = FromBt(pt.m_normalWorldOnB) * (swap ? -1.0f : 1.0f);
      const Vec3 point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      const int a = swap ? c1 : c0, b = swap ? c0 : c1;
      contacts.push_back({PairKey(a, b), a, b, pt.getDistance(), point, normal});
    }
  }
  // One pair can have many points, even in several manifolds. Sorting brings them together and
  // gives the merge its order.
  std::stable_sort(contacts.begin(), contacts.end(),
                   [](const Contact& x, const Contact& y) { return x.key < y.key; });

  auto makeEvent = [this](EventKind kind, int a, int b) {
    Event ev;
    ev.kind = kind;
    const ColliderEntry& ea = Slot(colliders_, a);
    const ColliderEntry& eb = Slot(colliders_, b);
    // References and not plain pointers, because a hook may destroy a component before the event
    // is delivered.
    ev.a.Reset(ea.collider);
    ev.b.Reset(eb.collider);
    if (ea.body >= 0) ev.bodyA.Reset(Slot(bodies_, ea.body).body);
    if (eb.body >= 0) ev.bodyB.Reset(Slot(bodies_, eb.body).body);
    return ev;
  };

  std::vector<Touch> next;
  events_.clear();
  size_t i = 0, j = 0;
  constexpr uint64_t kEnd = std::numeric_limits<uint64_t>::max();
  // With 1-2 and 1-5 touching and contacts for 1-2 and 3-4, the merge continues 1-2, ends 1-5 and
  // begins 3-4. An exhausted list reads as kEnd, which is larger than any real key.
  while (i < contacts.size() || j < touching_.size()) {
    const uint64_t ki = i < contacts.size() ? contacts[i].key : kEnd;
    const uint64_t kj = j < touching_.size() ? touching_[j].key : kEnd;
    size_t end = i;
    while (end < contacts.size() && contacts[end].key == ki) ++end;
    if (ki < kj) {
      float closest = contacts[i].distance;
      for (size_t k = i; k < end; ++k) closest = std::min(closest, contacts[k].distance);
      // Bullet reports points before surfaces meet. A pair that is still too far apart is not
      // remembered, so it can begin at a later step.
      if (closest < kContactSlop) {
        const int a = contacts[i].a, b = contacts[i].b;
        const bool trigger =
            Slot(colliders_, a).params.trigger || Slot(colliders_, b).params.trigger;
        next.push_back({ki, trigger});
        Event ev = makeEvent(trigger ? EventKind::kTriggerEnter : EventKind::kCollisionEnter, a, b);
        if (!trigger) {
          ev.velocityA = SideVelocity(a);
          ev.velocityB = SideVelocity(b);
          for (size_t k = i; k < end; ++k)
            ev.contacts.push_back({contacts[k].point, contacts[k].normal});
        }
        events_.push_back(std::move(ev));
      }
      i = end;
    } else if (ki == kj) {
      // Kept without a distance check, and with the trigger flag it had when it began.
      next.push_back(touching_[j]);
      if (touching_[j].trigger)
        events_.push_back(makeEvent(EventKind::kTriggerStay, contacts[i].a, contacts[i].b));
      i = end;
      ++j;
    } else {
      // Solid pairs end silently; they have no exit event.
      if (touching_[j].trigger)
        events_.push_back(makeEvent(EventKind::kTriggerExit, static_cast<int>(kj >> 32),
                                    static_cast<int>(kj & 0xFFFFFFFFu)));
      ++j;
    }
  }
  // `next` was filled in rising key order, which the merge needs again at the next step.
  touching_ = std::move(next);
}

void PhysicsWorld::DeliverSide(const Event& e, bool fromB) {
  Collider* self = fromB ? e.b.get() : e.a.get();
  Collider* other = fromB ? e.a.get() : e.b.get();
  // A hook that ran earlier in this delivery may have destroyed either collider or taken it out of
  // the world.
  if (!self || !other || self->world_ != this || other->world_ != this) return;
  Rigidbody* selfBody = (fromB ? e.bodyB : e.bodyA).get();
  Rigidbody* otherBody = (fromB ? e.bodyA : e.bodyB).get();

  Collision collision;
  if (e.kind == EventKind::kCollisionEnter) {
    collision.collider = other;
    collision.rigidbody = otherBody;
    // The velocity of the other side minus that of this one.
    collision.relativeVelocity = fromB ? e.velocityA - e.velocityB : e.velocityB - e.velocityA;
    collision.contacts = e.contacts;
    // Normals are stored pointing towards a, so side b gets them reversed.
    if (fromB)
      for (ContactPoint& c : collision.contacts) c.normal = -c.normal;
  }
  // The collider's own object hears of it, and so does its body's object.
  SceneObject* targets[2] = {&self->object(), nullptr};
  // When body and collider share an object it is listed once, so its components do not hear the
  // event twice.
  if (selfBody && &selfBody->object() != &self->object()) targets[1] = &selfBody->object();
  for (SceneObject* target : targets) {
    if (!target || !target->activeInHierarchy()) continue;
    for (Component* c : target->GetComponents<Component>()) {
      // Checked again before each component, since the hook just called may have removed the other
      // collider or switched this object off.
      if (other->world_ != this || !target->activeInHierarchy()) return;
      switch (e.kind) {
        case EventKind::kTriggerEnter:
          ComponentHooks::TriggerEnter(*c, *other);
          break;
        case EventKind::kTriggerStay:
          ComponentHooks::TriggerStay(*c, *other);
          break;
        case EventKind::kTriggerExit:
          ComponentHooks::TriggerExit(*c, *other);
          break;
        case EventKind::kCollisionEnter:
          ComponentHooks::CollisionEnter(*c, collision);
          break;
      }
    }
  }
}

void PhysicsWorld::DeliverEvents() {
  // Hooks may add or remove colliders, or cast rays, while this runs.
  std::vector<Event> events = std::move(events_);
  events_.clear();
  for (const Event& e : events) {
    DeliverSide(e, false);
    DeliverSide(e, true);
  }
}

// ---------------------------------------------------------------------------------------------
// Ray casts

bool PhysicsWorld::LayerIn(int h, uint32_t mask) const {
  const Collider* c = Slot(colliders_, h).collider;
  // The layer number picks the bit, so layer 2 is let through by a mask containing 4.
  return c && ((mask >> static_cast<uint32_t>(c->object().layer())) & 1u) != 0;
}

namespace {

enum class ShapeHit { kNotSimple, kMiss, kHit };

// A ray against a sphere, box or capsule in closed form: exact, and far cheaper than Bullet's
// convex casts. A ray that starts inside the shape does not meet it. `t` is a fraction of
// `delta`, up to `maxT`.
ShapeHit RaySimpleShape(const btCollisionShape& shape, const btTransform& frame,
                        const btVector3& from, const btVector3& delta, float maxT, float* t,
                        btVector3* normal) {
  // Works in the shape's own frame. A rotation keeps lengths, so `t` stays a fraction of the
  // original `delta`, which is deliberately not normalised.
  const btVector3 o = frame.invXform(from);
  const btVector3 d = frame.getBasis().transpose() * delta;
  const float a = d.length2();
  // A ray without length would lead to division by zero.
  if (a < 1e-20f) return ShapeHit::kMiss;
  // The nearest t >= 0 where the ray meets a sphere of radius r at c, or a negative number.
  auto sphere = [&](const btVector3& c, float r) {
    const btVector3 oc = o - c;
    // Solves a t² + 2 b t + k = 0, where k <= 0 means that the start is inside or on the sphere.
    // From x = -3 with d = (10, 0, 0) and radius 1: a = 100, b = -30, k = 8, so t = (30 - 10) /
    // 100 = 0.2, at x = -1.
    const float b = oc.dot(d), k = oc.length2() - r * r;
    const float disc = b * b - a * k;
    if (k <= 0 || disc < 0) return -1.0f;
    return (-b - std::sqrt(disc)) / a;
  };
  btVector3 n;
  float hit = -1;
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
      const float r = static_cast<const btSphereShape&>(shape).getRadius();
      hit = sphere(btVector3(0, 0, 0), r);
      if (hit >= 0) n = o + d * hit;
      break;
    }
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      float enter = -1e30f, exit = 1e30f;
      int face = -1;
      bool inside = true;
      for (int axis = 0; axis < 3; ++axis) {
        inside = inside && std::abs(o[axis]) < h[axis];
        if (std::abs(d[axis]) < 1e-12f) {
          // Parallel to these two faces: outside them it can never enter, between them they set no
          // limit.
          if (std::abs(o[axis]) > h[axis]) return ShapeHit::kMiss;
          continue;
        }
        const float t1 = (-h[axis] - o[axis]) / d[axis], t2 = (h[axis] - o[axis]) / d[axis];
        const float near = std::min(t1, t2), far = std::max(t1, t2);
        // The ray is inside the box once it has passed the entry planes of all axes, so the latest
        // entry is the hit and names the face.
        if (near > enter) {
          enter = near;
          face = axis;
        }
        exit = std::min(exit, far);
      }
      // A negative entry means the box lies behind the start or around it.
      if (inside || face < 0 || enter > exit || enter < 0) return ShapeHit::kMiss;
      hit = enter;
      n = btVector3(0, 0, 0);
      // The face hit is the one that looks back along the ray.
      n[face] = d[face] > 0 ? -1.0f : 1.0f;
      break;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      const int up = capsule.getUpAxis();
      const float r = capsule.getRadius(), half = capsule.getHalfHeight();
      const float along = std::clamp(o[up], -half, half);
      btVector3 axisPoint(0, 0, 0);
      axisPoint[up] = along;
      // The nearest point on the capsule's axis tells whether the ray starts inside, and such a
      // ray does not count.
      if ((o - axisPoint).length2() <= r * r) return ShapeHit::kMiss;
      // The side: an endless cylinder, kept where it lies between the caps.
      btVector3 o2 = o, d2 = d;
      o2[up] = 0;
      d2[up] = 0;
      const float a2 = d2.length2();
      if (a2 > 1e-20f) {
        const float b = o2.dot(d2), k = o2.length2() - r * r;
        const float disc = b * b - a2 * k;
        if (disc >= 0) {
          const float side = (-b - std::sqrt(disc)) / a2;
          const float y = o[up] + d[up] * side;
          // The cylinder is endless, so a hit beyond the straight part is dropped and left to the
          // caps.
          if (side >= 0 && std::abs(y) <= half) {
            hit = side;
            n = o2 + d2 * side;
          }
        }
      }
      for (float end : {-half, half}) {
        btVector3 c(0, 0, 0);
        c[up] = end;
        const float cap = sphere(c, r);
        if (cap < 0 || (hit >= 0 && cap >= hit)) continue;
        const btVector3 p = o + d * cap;
        // Half of each ball lies within the cylinder and is no surface. If the straight part has
        // no length, `end` is 0, the test passes everything, and the capsule acts as a sphere.
        if ((p[up] - end) * end < 0) continue;  // that part of the ball is inside the side
        hit = cap;
        n = p - c;
      }
      break;
    }
    default:
      return ShapeHit::kNotSimple;
  }
  if (hit < 0 || hit > maxT) return ShapeHit::kMiss;
  *t = hit;
  *normal = (frame.getBasis() * n).normalized();
  return ShapeHit::kHit;
}

// The list has to match the cases in RaySimpleShape; compounds made up of these types alone are
// not passed on to Bullet.
bool IsSimple(const btCollisionShape* shape) {
  const int type = shape->getShapeType();
  return type == SPHERE_SHAPE_PROXYTYPE || type == BOX_SHAPE_PROXYTYPE ||
         type == CAPSULE_SHAPE_PROXYTYPE;
}

}  // namespace

// Gathers hits along one ray. In closest mode it keeps a single best hit and lowers the bound that
// Bullet prunes by; in all mode it keeps the nearest hit of each collider. Fractions refer to the
// segment from `from` to `to`.
class PhysicsWorld::RayCollector : public btCollisionWorld::RayResultCallback {
 public:
  struct Hit {
    int collider = -1;
    btScalar fraction = 1;
    btVector3 normal{0, 0, 0};
  };

  RayCollector(const PhysicsWorld& world, uint32_t mask, bool all, const btVector3& from,
               const btVector3& to)
      : world_(world), mask_(mask), all_(all), from_(from), delta_(to - from) {
    // Hulls and meshes are left to Bullet: exact normals there too, at a little more cost.
    m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  // Spheres, boxes and capsules (alone or in a body's compound) are met here, and Bullet is
  // told to skip them; anything else goes on to Bullet's own tests.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const int ui = o->getUserIndex();
    // The closest ray skips whatever begins beyond the nearest hit so far.
    if (!all_ && !Reaches(proxy->m_aabbMin, proxy->m_aabbMax)) return false;
    // Terrain is left to TerrainRay, which both ray casts call themselves.
    if (o->getUserIndex2() & kSideTerrain) return false;
    const btCollisionShape* shape = o->getCollisionShape();
    if (ui >= 0) {
      if (!world_.LayerIn(ui, mask_)) return false;
      // Once the shape was tested here, hit or miss, Bullet must not test it again.
      return !TrySimple(ui, *shape, o->getWorldTransform());
    }
    if (ui > -2) return false;
    // A simulated body without solid colliders has a bare sphere as its placeholder. Bullet may
    // hit it, but ColliderOf finds no child and addSingleResult drops the hit.
    if (!shape->isCompound()) return true;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    // One child of another type sends the whole compound to Bullet, so that no child is tested
    // both ways.
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
      if (!IsSimple(compound->getChildShape(i))) return true;
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
      const int c = world_.ColliderOf(o, i);
      if (c >= 0 && world_.LayerIn(c, mask_))
        TrySimple(c, *compound->getChildShape(i),
                  o->getWorldTransform() * compound->getChildTransform(i));
    }
    return false;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound Bullet puts the number of the child in the triangle index, which ColliderOf
    // turns into a collider.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const int c = world_.ColliderOf(r.m_collisionObject, child);
    // Returning the present bound leaves the ray as long as it was, so something in a layer not
    // asked for hides nothing behind it.
    if (c < 0 || !world_.LayerIn(c, mask_)) return m_closestHitFraction;
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_collisionObject->getWorldTransform().getBasis() *
                                                 r.m_hitNormalLocal;
    m_collisionObject = r.m_collisionObject;
    Record(c, r.m_hitFraction, n);
    return m_closestHitFraction;
  }

  // Bullet asks through const functions; the hits gathered on the way are not its business.
  mutable Hit best;
  mutable std::vector<Hit> hits;

 private:
  bool TrySimple(int c, const btCollisionShape& shape, const btTransform& frame) const {
    float t = 0;
    btVector3 n;
    const ShapeHit result =
        RaySimpleShape(shape, frame, from_, delta_, all_ ? 1.0f : m_closestHitFraction, &t, &n);
    if (result == ShapeHit::kNotSimple) return false;
    if (result == ShapeHit::kHit) Record(c, t, n);
    return true;
  }

  void Record(int c, float fraction, const btVector3& n) const {
    if (!all_) {
      // The bound shrinks with each hit, so later shapes have to be nearer to count.
      if (fraction > m_closestHitFraction) return;
      // Recording happens inside Bullet's const questions; the bound it prunes by moves too.
      const_cast<RayCollector*>(this)->m_closestHitFraction = fraction;
      best = {c, fraction, n};
      return;
    }
    // A mesh can report many triangles, but each collider is listed once, with its nearest hit.
    for (Hit& h : hits) {
      if (h.collider != c) continue;
      if (fraction < h.fraction) h = {c, fraction, n};
      return;
    }
    hits.push_back({c, fraction, n});
  }

  // Whether the ray, up to the nearest hit so far, enters the box.
  bool Reaches(const btVector3& lo, const btVector3& hi) const {
    // Narrows the stretch of the ray inside the box axis by axis. An empty stretch means that the
    // box is missed or lies beyond the best hit.
    float near = 0, far = m_closestHitFraction;
    for (int axis = 0; axis < 3; ++axis) {
      const float d = delta_[axis];
      if (std::abs(d) < 1e-12f) {
        if (from_[axis] < lo[axis] || from_[axis] > hi[axis]) return false;
        continue;
      }
      float t1 = (lo[axis] - from_[axis]) / d, t2 = (hi[axis] - from_[axis]) / d;
      if (t1 > t2) std::swap(t1, t2);
      near = std::max(near, t1);
      far = std::min(far, t2);
      if (near > far) return false;
    }
    return true;
  }

  const PhysicsWorld& world_;
  uint32_t mask_;
  bool all_;
  btVector3 from_, delta_;
};

bool PhysicsWorld::RayTerrains(const btVector3& from, const btVector3& to, uint32_t mask,
                               float maxFraction, int* collider, float* fraction,
                               btVector3* normal) const {
  bool found = false;
  for (int h : terrains_) {
    const ColliderEntry& e = Slot(colliders_, h);
    if (!e.object || !LayerIn(h, mask)) continue;
    float f = 0;
    btVector3 n;
    if (physics::TerrainRay(e.built, e.object->getWorldTransform(), from, to, maxFraction, &f,
                            &n)) {
      // The next terrain is searched only up to this hit, so the last one found is the nearest.
      maxFraction = f;
      *collider = h;
      *fraction = f;
      *normal = n;
      found = true;
    }
  }
  return found;
}

bool PhysicsWorld::ClipRay(const btVector3& from, const btVector3& dir, float maxDistance,
                           float* length) const {
  // A NaN distance fails this test too.
  if (!(maxDistance > 0) || world_->getNumCollisionObjects() == 0) return false;
  for (int axis = 0; axis < 3; ++axis)
    if (!std::isfinite(from[axis]) || !std::isfinite(dir[axis])) return false;
  // Rays as long as the default reach Bullet's precision limits; cut them at the world's edge.
  btVector3 lo, hi;
  broadphase_->getBroadphaseAabb(lo, hi);
  // One unit of slack keeps hits on the outermost surfaces within the cut.
  lo -= btVector3(1, 1, 1);
  hi += btVector3(1, 1, 1);
  // `dir` has length 1, so these are distances. A ray of 1e30 starting at x = 0 towards +x, in a
  // world that ends at x = 50, is cut to 51.
  float near = 0, far = maxDistance;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::abs(dir[axis]) < 1e-12f) {
      if (from[axis] < lo[axis] || from[axis] > hi[axis]) return false;
      continue;
    }
    float t1 = (lo[axis] - from[axis]) / dir[axis];
    float t2 = (hi[axis] - from[axis]) / dir[axis];
    if (t1 > t2) std::swap(t1, t2);
    near = std::max(near, t1);
    far = std::min(far, t2);
    if (near > far) return false;
  }
  *length = far;
  // A ray that just touches the world where it starts has nothing left to search.
  return far > 0;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit,
                           float maxDistance, uint32_t layerMask) {
  SyncForQuery();
  const Vec3 d = direction.Normalized();
  // A unit vector has a squared length of 1. Anything below a half means that the direction could
  // not be normalised.
  if (d.SqrLength() < 0.5f) return false;
  const btVector3 from = ToBt(origin);
  float length = 0;
  if (!ClipRay(from, ToBt(d), maxDistance, &length)) return false;
  // The ground first: the rest of the world needs searching only up to where it is met.
  RayCollector::Hit ground;
  const btVector3 to = from + ToBt(d) * length;
  if (RayTerrains(from, to, layerMask, 1, &ground.collider, &ground.fraction, &ground.normal))
    length *= ground.fraction;
  const btVector3 end = from + ToBt(d) * length;
  RayCollector ray(*this, layerMask, false, from, end);
  world_->rayTest(from, end, ray);
  RayCollector::Hit best = ray.best;
  // The fraction refers to the shortened ray. If 80 units were cut to 20 by ground at 0.25, a box
  // at fraction 0.5 is 10 away.
  float distance = best.fraction * length;
  // Nothing stands in front of the ground, so the ground is the hit, at the end of the shortened
  // ray.
  if (best.collider < 0) {
    if (ground.collider < 0) return false;
    best = ground;
    distance = length;
  }
  // The caller may pass null to learn just whether anything is hit.
  if (hit) {
    hit->collider = Slot(colliders_, best.collider).collider;
    hit->distance = distance;
    hit->point = origin + d * hit->distance;
    hit->normal = FromBt(best.normal).Normalized();
  }
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction,
                                                 float maxDistance, uint32_t layerMask) {
  SyncForQuery();
  std::vector<RaycastHit> out;
  const Vec3 d = direction.Normalized();
  if (d.SqrLength() < 0.5f) return out;
  const btVector3 from = ToBt(origin);
  float length = 0;
  if (!ClipRay(from, ToBt(d), maxDistance, &length)) return out;
  const btVector3 to = from + ToBt(d) * length;
  RayCollector ray(*this, layerMask, true, from, to);
  world_->rayTest(from, to, ray);
  // Cast along the same full segment as above, so the fractions can be compared. Here a terrain
  // does not shorten the ray for the others.
  for (int h : terrains_) {
    const ColliderEntry& e = Slot(colliders_, h);
    RayCollector::Hit hit;
    if (e.object && LayerIn(h, layerMask) &&
        physics::TerrainRay(e.built, e.object->getWorldTransform(), from, to, 1, &hit.fraction,
                            &hit.normal)) {
      hit.collider = h;
      ray.hits.push_back(hit);
    }
  }
  // Nearest first. Equal distances are ordered by handle, so the same scene gives the same list.
  std::sort(
      ray.hits.begin(), ray.hits.end(), [](const RayCollector::Hit& a, const RayCollector::Hit& b) {
        return a.fraction < b.fraction || (a.fraction == b.fraction && a.collider < b.collider);
      });
  out.reserve(ray.hits.size());
  for (const RayCollector::Hit& h : ray.hits) {
    RaycastHit r;
    r.collider = Slot(colliders_, h.collider).collider;
    r.distance = h.fraction * length;
    r.point = origin + d * r.distance;
    r.normal = FromBt(h.normal).Normalized();
    out.push_back(r);
  }
  return out;
}

Vec3 PhysicsWorld::gravity() const {
  return FromBt(world_->getGravity());
}

void PhysicsWorld::SetGravity(const Vec3& g) {
  world_->setGravity(ToBt(g));
  // The world tells only awake bodies; sleeping ones must learn it too.
  for (BodyEntry& b : bodies_)
    if (b.dynamic && b.rb && b.body->useGravity) {
      b.rb->setGravity(ToBt(g));
      b.rb->activate(true);
    }
}

// ---------------------------------------------------------------------------------------------
// Rigid bodies

Rigidbody* PhysicsWorld::AttachedBody(const Collider& c) {
  if (c.world_ != this || c.handle_ < 0) return nullptr;
  const ColliderEntry& e = EntryOf(c);
  // A controller has no body even if its object has one.
  if (e.kind == ShapeKind::kController) return nullptr;
  // While the collider waits for a rebuild its recorded body may be out of date, so the hierarchy
  // is searched instead.
  const int body = e.pending ? ResolveBody(c) : e.body;
  return body >= 0 ? Slot(bodies_, body).body : nullptr;
}

PhysicsWorld::BodyEntry* PhysicsWorld::BodyOf(const Rigidbody& b) {
  if (b.world_ != this || b.handle_ < 0) return nullptr;
  // Lets a velocity or force set right after activation find a finished body. The entry is looked
  // up afterwards, because adopting components can move the slots; the pointer is not meant to be
  // kept.
  ProcessPending();
  return &EntryOf(b);
}

// Null for kinematic bodies and those in no world, which turns the setters below into no-ops for
// them.
btRigidBody* PhysicsWorld::DynamicRb(const Rigidbody& b) {
  BodyEntry* e = BodyOf(b);
  return e && e->dynamic ? e->rb.get() : nullptr;
}

btRigidBody* PhysicsWorld::KinematicRb(const BodyEntry& b) const {
  if (b.rb) return b.rb.get();
  // With no solid children the body has no Bullet body, but its triggers follow it as kinematic
  // objects and have the velocity of its moves.
  for (int c : b.colliders)
    if (auto* rb = btRigidBody::upcast(Slot(colliders_, c).object.get())) return rb;
  return nullptr;
}

Vec3 PhysicsWorld::BodyVelocity(const Rigidbody& b) {
  const BodyEntry* e = BodyOf(b);
  if (!e) return {};
  const btRigidBody* rb = e->dynamic ? e->rb.get() : KinematicRb(*e);
  return rb ? FromBt(rb->getLinearVelocity()) : Vec3{};
}

void PhysicsWorld::SetBodyVelocity(const Rigidbody& b, const Vec3& v) {
  if (btRigidBody* rb = DynamicRb(b)) {
    // The factor strips the frozen axes. Bullet applies it to forces, not to a velocity that is
    // set directly.
    rb->setLinearVelocity(ToBt(v) * rb->getLinearFactor());
    rb->activate(true);
  }
}

Vec3 PhysicsWorld::BodyAngularVelocity(const Rigidbody& b) {
  const BodyEntry* e = BodyOf(b);
  if (!e) return {};
  const btRigidBody* rb = e->dynamic ? e->rb.get() : KinematicRb(*e);
  return rb ? FromBt(rb->getAngularVelocity()) : Vec3{};
}

void PhysicsWorld::SetBodyAngularVelocity(const Rigidbody& b, const Vec3& w) {
  if (btRigidBody* rb = DynamicRb(b)) {
    rb->setAngularVelocity(ToBt(w) * rb->getAngularFactor());
    rb->activate(true);
  }
}

void PhysicsWorld::AddBodyForce(const Rigidbody& b, const Vec3& f, ForceMode mode) {
  btRigidBody* rb = DynamicRb(b);
  if (!rb) return;
  const btVector3 force = ToBt(f);
  switch (mode) {
    case ForceMode::kForce:
      rb->applyCentralForce(force);
      break;
    case ForceMode::kAcceleration:
      // Dividing by the inverse mass multiplies by the mass, so the effect does not depend on it:
      // 3 units per second squared on a mass of 2 become a force of 6.
      rb->applyCentralForce(force / rb->getInvMass());
      break;
    case ForceMode::kImpulse:
      rb->applyCentralImpulse(force);
      break;
    case ForceMode::kVelocityChange:
      // Applied at once and without regard to mass, unlike a force, which acts during the next
      // step.
      rb->setLinearVelocity(rb->getLinearVelocity() + force * rb->getLinearFactor());
      break;
  }
  // A sleeping body would not respond until something else woke it.
  rb->activate(true);
}

void PhysicsWorld::AddBodyTorque(const Rigidbody& b, const Vec3& t, ForceMode mode) {
  btRigidBody* rb = DynamicRb(b);
  if (!rb) return;
  const btVector3 torque = ToBt(t);
  switch (mode) {
    case ForceMode::kForce:
      rb->applyTorque(torque);
      break;
    case ForceMode::kAcceleration: {
      const btMatrix3x3& basis = rb->getWorldTransform().getBasis();
      // Turns the inertia from the body's axes into world axes, so that torque = inertia * angular
      // acceleration holds for a body in any orientation.
      const btMatrix3x3 inertia = basis.scaled(rb->getLocalInertia()) * basis.transpose();
      rb->applyTorque(inertia * torque);
      break;
    }
    case ForceMode::kImpulse:
      rb->applyTorqueImpulse(torque);
      break;
    case ForceMode::kVelocityChange:
      rb->setAngularVelocity(rb->getAngularVelocity() + torque * rb->getAngularFactor());
      break;
  }
  rb->activate(true);
}

void PhysicsWorld::ApplyBodySettings(const Rigidbody& r) {
  BodyEntry* b = BodyOf(r);
  if (!b) return;
  // Equal values mean that the role changed, as in Sync, which calls for a rebuild at once. The
  // rest can be set on the existing body.
  if (r.isKinematic == b->dynamic) {
    MarkBody(r.handle_);
    ProcessPending();
  } else {
    ApplySettingsTo(*b);
  }
}

bool PhysicsWorld::BodySleeping(const Rigidbody& b) {
  const btRigidBody* rb = DynamicRb(b);
  // False for a kinematic body or one in no world, as there is no simulated body that could sleep.
  return rb && !rb->isActive();
}

void PhysicsWorld::WakeBody(const Rigidbody& b) {
  if (btRigidBody* rb = DynamicRb(b)) rb->activate(true);
}

// ---------------------------------------------------------------------------------------------
// Joints

void PhysicsWorld::AddJoint(Joint& j) {
  if (j.world_ == this) return;
  if (j.world_) j.world_->RemoveJoint(j);
  int h;
  if (!freeJoints_.empty()) {
    h = freeJoints_.back();
    SNIPER_ASSERT(Slot(joints_, h).joint == nullptr, "a free joint slot is still taken");
    freeJoints_.pop_back();
  } else {
    h = static_cast<int>(joints_.size());
    joints_.emplace_back();
  }
  JointEntry& e = Slot(joints_, h);
  // A fresh entry has no captured rest pose, so RefreshJoints takes it once both bodies are there.
  e = JointEntry{};
  e.joint = &j;
  j.handle_ = h;
  j.world_ = this;
  jointsDirty_ = true;
}

void PhysicsWorld::RemoveJoint(Joint& j) {
  if (j.world_ != this || j.handle_ < 0) return;
  JointEntry& e = EntryOf(j);
  // The constraint leaves Bullet before the entry that owns it is reset.
  DropJoint(e);
  e = JointEntry{};
  freeJoints_.push_back(j.handle_);
  j.handle_ = -1;
  j.world_ = nullptr;
}

void PhysicsWorld::JointChanged(Joint& j) {
  if (j.world_ != this || j.handle_ < 0) return;
  JointEntry& e = EntryOf(j);
  DropJoint(e);
  // Forgets the rest pose, so that the new anchor and the present positions are taken in by the
  // refresh below.
  e.captured = false;
  jointsDirty_ = true;
  ProcessPending();
}

bool PhysicsWorld::JointHolding(const Joint& j) {
  if (j.world_ != this || j.handle_ < 0) return false;
  ProcessPending();
  return EntryOf(j).constraint != nullptr;
}

// Removes the constraint but keeps the captured frames. A joint that takes hold again after a body
// was rebuilt therefore returns to its old rest pose.
void PhysicsWorld::DropJoint(JointEntry& j) {
  if (!j.constraint) return;
  world_->removeConstraint(j.constraint.get());
  j.constraint.reset();
  j.a = j.b = nullptr;
}

void PhysicsWorld::DropJointsOf(const btRigidBody* rb) {
  for (JointEntry& j : joints_) {
    if (!j.constraint || (j.a != rb && j.b != rb)) continue;
    DropJoint(j);
    // The joint is wanted still, just not on this Bullet body, so it is looked at again later.
    jointsDirty_ = true;
  }
}

PhysicsWorld::BodyEntry* PhysicsWorld::JointBody(const Rigidbody* r) {
  if (!r || r->world_ != this || r->handle_ < 0) return nullptr;
  BodyEntry& b = EntryOf(*r);
  // A kinematic body without solid parts has no Bullet body, and a joint cannot hold on to it.
  return b.rb ? &b : nullptr;
}

void PhysicsWorld::CaptureJoint(JointEntry& j, const BodyEntry& limb, const Transform& other) {
  const Transform& t = limb.body->transform();
  const Vec3 anchor = t.TransformPoint(j.joint->anchor);
  // The limb's rest direction: from the anchor to the middle of its solid colliders.
  Vec3 middle;
  int count = 0;
  for (int c : limb.colliders) {
    const ColliderEntry& e = Slot(colliders_, c);
    // Triggers are not part of the limb's solid form.
    if (e.params.trigger) continue;
    middle += e.collider->WorldCenter();
    ++count;
  }
  Vec3 axis = count > 0 ? middle / static_cast<float>(count) - anchor : Vec3{};
  // With no solid collider, or one centred on the anchor, there is no direction to take. The line
  // from the other body to the anchor is tried next, then the limb's own right axis.
  if (axis.SqrLength() < 1e-8f) axis = anchor - other.position();
  if (axis.SqrLength() < 1e-8f) axis = t.right();
  const btVector3 x = ToBt(axis.Normalized());
  btVector3 y, z;
  btPlaneSpace1(x, y, z);
  // The three vectors become columns, with x along the limb. A cone-twist constraint twists about
  // x and swings away from it.
  const btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
  const btTransform frame(basis, ToBt(anchor));
  // Stored relative to the two objects' poses, not to their centres of mass, so the frames stay
  // valid when a rebuild shifts those.
  j.frameA = RigidPose(t).inverseTimes(frame);
  j.frameB = RigidPose(other).inverseTimes(frame);
  j.captured = true;
}

void PhysicsWorld::RefreshJoints() {
  jointsDirty_ = false;
  for (JointEntry& j : joints_) {
    if (!j.joint) continue;
    BodyEntry* a = JointBody(j.joint->GetComponent<Rigidbody>());
    BodyEntry* b = JointBody(j.joint->connectedBody.get());
    // An end that is missing, or both ends on one body, lets the joint go. The captured pose stays
    // for when it can hold again.
    if (!a || !b || a == b) {
      DropJoint(j);
      continue;
    }
    // Done before the check for two kinematic bodies, so the rest pose is that of the first time
    // both were present.
    if (!j.captured) CaptureJoint(j, *a, b->body->transform());
    // Two bodies moved by their transforms have nothing to hold.
    if (!a->dynamic && !b->dynamic) {
      DropJoint(j);
      continue;
    }
    // Still attached to the same Bullet bodies, so there is nothing to do.
    if (j.constraint && j.a == a->rb.get() && j.b == b->rb.get()) continue;
    DropJoint(j);
    const Joint& joint = *j.joint;
    // Bullet wants the frames relative to the centres of mass, hence the conversion through each
    // body's `com`.
    j.constraint = std::make_unique<btConeTwistConstraint>(
        *a->rb, *b->rb, a->com.inverseTimes(j.frameA), b->com.inverseTimes(j.frameB));
    // Swing stays between 1 and 175 degrees and twist between 0 and 180, both then turned into
    // radians; a swing of 45 becomes about 0.785.
    const float swing = std::clamp(joint.swingLimit, 1.0f, 175.0f) * SIMD_RADS_PER_DEG;
    const float twist = std::clamp(joint.twistLimit, 0.0f, 180.0f) * SIMD_RADS_PER_DEG;
    j.constraint->setLimit(swing, swing, twist);
    j.a = a->rb.get();
    j.b = b->rb.get();
    // The `true` stops the two linked bodies from colliding with each other.
    world_->addConstraint(j.constraint.get(), true);
    // Both are woken, so that a resting body responds to its new joint.
    a->rb->activate(true);
    b->rb->activate(true);
  }
}

// ---------------------------------------------------------------------------------------------
// The scene's face of it all

bool Physics::Raycast(Scene& scene, const Vec3& origin, const Vec3& direction, RaycastHit* hit,
                      float maxDistance, uint32_t layerMask) {
  // These static functions hold no state; each passes the call on to the PhysicsWorld of the scene
  // it is given.
  return scene.Extension<PhysicsWorld>().Raycast(origin, direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(Scene& scene, const Vec3& origin, const Vec3& direction,
                                            float maxDistance, uint32_t layerMask) {
  return scene.Extension<PhysicsWorld>().RaycastAll(origin, direction, maxDistance, layerMask);
}

Vec3 Physics::gravity(Scene& scene) {
  return scene.Extension<PhysicsWorld>().gravity();
}

void Physics::SetGravity(Scene& scene, const Vec3& g) {
  scene.Extension<PhysicsWorld>().SetGravity(g);
}

void Physics::SyncTransforms(Scene& scene) {
  scene.Extension<PhysicsWorld>().SyncTransforms();
}

}  // namespace platform
