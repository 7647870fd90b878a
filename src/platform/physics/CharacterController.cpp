#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

SNIPER_COMPONENT_TYPE(CharacterController, platform::Collider) {
  SNIPER_FIELD(radius);
  SNIPER_FIELD(height);
  SNIPER_FIELD(stepOffset);
  SNIPER_FIELD(slopeLimit);
}

int CharacterController::Move(const Vec3& motion) {
  if (!world_) {
    // Not in a world (inactive or disabled): it does not move.
    grounded_ = false;
    velocity_ = {};
    flags_ = kNone;
    return kNone;
  }
  return world_->MoveController(*this, motion);
}

namespace {

// The walker keeps this gap to what it touches, so the next sweep starts free of it.
constexpr float kSkin = 0.01f;
constexpr int kSlideIterations = 4;
constexpr int kDepenetrationIterations = 4;
constexpr float kMinPenetration = 1e-3f;
// A surface facing further down than this is a ceiling.
constexpr float kCeilingNormalY = -0.7f;
// How far past a steep contact to look for the top of a ledge.
constexpr float kLedgeProbe = 0.05f;

btVector3 ToBt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}

// Only solid things stop the walker, never itself or a trigger.
bool Blocks(const btCollisionObject* o, const btCollisionObject* self) {
  return o != self && !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

}  // namespace

class PhysicsWorld::SweepCollector : public btCollisionWorld::ClosestConvexResultCallback {
 public:
  SweepCollector(const btCollisionObject* self, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), self_(self), direction_(to - from) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), self_);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                           bool normalInWorldSpace) override {
    const btVector3 n =
        normalInWorldSpace
            ? r.m_hitNormalLocal
            : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Surfaces it moves away from (it starts touching them) do not hold it back.
    if (n.dot(direction_) >= 0) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }

 private:
  const btCollisionObject* self_;
  btVector3 direction_;
};

class PhysicsWorld::PenetrationCollector : public btCollisionWorld::ContactResultCallback {
 public:
  explicit PenetrationCollector(const btCollisionObject* self) : self_(self) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), self_);
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    const float d = cp.getDistance();
    if (d < -depth) {
      depth = -d;
      // The normal points from the second object towards the first.
      normal = a->getCollisionObject() == self_ ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    }
    return 0;
  }

  float depth = 0;
  btVector3 normal{0, 1, 0};

 private:
  const btCollisionObject* self_;
};

bool PhysicsWorld::Sweep(const btCollisionObject* self, const btConvexShape& shape,
                         const btVector3& from, const btVector3& delta, float* fraction,
                         btVector3* normal, btVector3* point) const {
  if (delta.length2() < 1e-14f) return false;
  const btTransform a(btQuaternion::getIdentity(), from);
  const btTransform b(btQuaternion::getIdentity(), from + delta);
  SweepCollector sweep(self, from, from + delta);
  world_->convexSweepTest(&shape, a, b, sweep);
  if (!sweep.hasHit()) return false;
  *fraction = sweep.m_closestHitFraction;
  *normal = sweep.m_hitNormalWorld.fuzzyZero() ? -delta.normalized()
                                               : sweep.m_hitNormalWorld.normalized();
  if (point) *point = sweep.m_hitPointWorld;
  return true;
}

bool PhysicsWorld::WalkableBeyond(const btCollisionObject* self, const btVector3& point,
                                  const btVector3& direction, float walkable) const {
  // Just past where the capsule rests: the top of a ledge, or more of the same slope?
  const btVector3 at = point + direction.normalized() * kLedgeProbe;
  const btVector3 from = at + btVector3(0, kLedgeProbe, 0);
  const btVector3 to = at - btVector3(0, kLedgeProbe, 0);
  struct Probe : btCollisionWorld::ClosestRayResultCallback {
    Probe(const btCollisionObject* s, const btVector3& a, const btVector3& b)
        : ClosestRayResultCallback(a, b), self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return Blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), self);
    }
    const btCollisionObject* self;
  } probe(self, from, to);
  world_->rayTest(from, to, probe);
  return probe.hasHit() && probe.m_hitNormalWorld.normalized().y() > walkable;
}

std::vector<SolidNearby> PhysicsWorld::SolidsNear(const ColliderEntry& e,
                                                  const CharacterController& cc,
                                                  const btVector3& start,
                                                  const btVector3& motion) const {
  // Everything the walk's sweeps, probes and contact tests can reach lies in this box.
  btVector3 lo, hi;
  e.built.shape->getAabb(btTransform(btQuaternion::getIdentity(), start), lo, hi);
  const float reach = motion.length() + std::max(0.0f, cc.stepOffset) + kLedgeProbe + 4 * kSkin +
                      2 * kMinPenetration + 0.1f;
  const btVector3 pad(reach, reach, reach);
  struct Collect : btBroadphaseAabbCallback {
    const btCollisionObject* self = nullptr;
    std::vector<SolidNearby> found;
    bool process(const btBroadphaseProxy* proxy) override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (Blocks(o, self))
        found.push_back(
            {o, o->getCollisionShape(), o->getWorldTransform(), o->getCollisionFlags()});
      return true;
    }
  } collect;
  collect.self = e.object.get();
  world_->getBroadphase()->aabbTest(lo - pad, hi + pad, collect);
  std::sort(collect.found.begin(), collect.found.end(),
            [](const SolidNearby& a, const SolidNearby& b) { return a.object < b.object; });
  return std::move(collect.found);
}

btVector3 PhysicsWorld::Depenetrate(ColliderEntry& e, btVector3 pos) {
  for (int i = 0; i < kDepenetrationIterations; ++i) {
    e.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
    PenetrationCollector probe(e.object.get());
    world_->contactTest(e.object.get(), probe);
    if (probe.depth < kMinPenetration) break;
    pos += probe.normal * (probe.depth + kSkin * 0.5f);
  }
  return pos;
}

btVector3 PhysicsWorld::SlideController(const ColliderEntry& e, const CharacterController& cc,
                                        btVector3 pos, const btVector3& motion, bool useStep,
                                        int* flags, bool* steep) const {
  const auto& shape = static_cast<const btConvexShape&>(*e.built.shape);
  const btCollisionObject* self = e.object.get();
  const float walkable = std::cos(std::clamp(cc.slopeLimit, 0.0f, 90.0f) * kDegToRad);
  const btVector3 up(0, 1, 0);
  const float startY = pos.y();
  const float vertical = motion.y();
  const btVector3 across(motion.x(), 0, motion.z());
  const bool walking = across.length2() > 1e-12f;
  const float stepUp = walking && useStep ? std::max(0.0f, cc.stepOffset) : 0.0f;
  float fraction = 0;
  btVector3 normal;

  // Up: the step height (to walk over small ledges) and any upward motion.
  const float upWanted = stepUp + std::max(vertical, 0.0f);
  float upDone = upWanted;
  if (upWanted > 0 && Sweep(self, shape, pos, up * upWanted, &fraction, &normal)) {
    upDone = std::max(0.0f, upWanted * fraction - kSkin);
    *flags |= CharacterController::kAbove;
  }
  pos += up * upDone;

  // Across, sliding along what it meets.
  btVector3 remaining = across;
  for (int i = 0; i < kSlideIterations && remaining.length2() > 1e-12f; ++i) {
    if (!Sweep(self, shape, pos, remaining, &fraction, &normal)) {
      pos += remaining;
      break;
    }
    const float length = remaining.length();
    const float go = std::max(0.0f, length * fraction - kSkin);
    const btVector3 dir = remaining / length;
    pos += dir * go;
    remaining = dir * (length - go);
    if (normal.y() > walkable) {
      *flags |= CharacterController::kBelow;
    } else if (normal.y() < kCeilingNormalY) {
      *flags |= CharacterController::kAbove;
    } else {
      // Too steep to walk up: it is a wall, whatever its lean.
      *flags |= CharacterController::kSides;
      normal.setY(0);
      if (normal.length2() < 1e-8f) break;
      normal.normalize();
    }
    remaining -= normal * remaining.dot(normal);
  }

  // Down: back from the step, plus any downward motion, and a little more to find the ground.
  const float down = std::max(0.0f, upDone - vertical);
  if (down > 0) {
    const float probe = down + 2 * kSkin;
    btVector3 point;
    if (Sweep(self, shape, pos, -up * probe, &fraction, &normal, &point)) {
      pos -= up * std::max(0.0f, probe * fraction - kSkin);
      *flags |= normal.y() > 0 ? CharacterController::kBelow : CharacterController::kSides;
      // A step lands on what is at most a step above the feet; landing on an edge tilts the
      // contact, so a steep contact undoes the step only when no ledge top is just beyond it.
      btVector3 lo, hi;
      shape.getAabb(btTransform::getIdentity(), lo, hi);
      const float feet = startY + lo.y();
      if (stepUp > 0 && pos.y() > startY + 1e-3f &&
          (point.y() > feet + stepUp + kSkin ||
           (normal.y() <= walkable && !WalkableBeyond(self, point, across, walkable))))
        *steep = true;
    } else {
      pos -= up * down;
    }
  }
  return pos;
}

int PhysicsWorld::MoveController(CharacterController& cc, const Vec3& motion) {
  if (cc.world_ != this || cc.handle_ < 0) return 0;
  if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) return 0;
  SyncForQuery();
  ColliderEntry& e = EntryOf(cc);
  if (!e.object) return 0;
  const btVector3 start = e.object->getWorldTransform().getOrigin();
  const btVector3 wanted = ToBt(motion);
  std::vector<SolidNearby> solids = SolidsNear(e, cc, start, wanted);
  ControllerWalk* last = e.walk.get();
  int flags = 0;
  btVector3 end;
  if (last && last->start == start && last->motion == wanted &&
      last->SameWalker(cc, e.scale, e.built.shape.get()) && last->solids == solids) {
    end = last->end;
    flags = last->flags;
  } else {
    const btVector3 free = Depenetrate(e, start);
    bool steep = false;
    end = SlideController(e, cc, free, wanted, true, &flags, &steep);
    if (steep) {
      // The step would have lifted it onto a slope it may not climb: walk without it.
      flags = 0;
      end = SlideController(e, cc, free, wanted, false, &flags, &steep);
    }
    if (!last) last = (e.walk = std::make_unique<ControllerWalk>()).get();
    *last = {start,
             wanted,
             end,
             flags,
             cc.radius,
             cc.height,
             cc.stepOffset,
             cc.slopeLimit,
             e.scale,
             e.built.shape.get(),
             std::move(solids)};
  }
  const Vec3 delta = FromBt(end - start);
  Transform& t = cc.transform();
  t.SetPosition(t.position() + delta);
  WatchCollider(cc.handle_);
  RefreshColliderPose(e);
  PlaceOwnObject(e, true);

  cc.flags_ = flags;
  cc.grounded_ = (flags & CharacterController::kBelow) != 0;
  const float dt = engine_.time().DeltaTime();
  cc.velocity_ = dt > 0 ? delta / dt : Vec3{};
  return flags;
}

}  // namespace platform
