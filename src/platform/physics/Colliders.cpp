/*
 * Turns collider components into Bullet shapes and answers geometric questions about them. A
 * component registers with the scene's PhysicsWorld on activation and gets a back pointer, which
 * its later hooks test before they tell the world anything. To build a shape, KindOf reduces the
 * component's type to a ShapeKind, ReadParams copies its fields for that kind, and BuildShape
 * combines both with the scale into a BuiltShape. That result also owns the arrays Bullet points
 * into, so shape and arrays have to live and die together. TerrainRay reads the same arrays to
 * cast rays at height fields without Bullet.
 */
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/HeightField.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

SNIPER_COMPONENT_TYPE(Collider, platform::Component) {
  SNIPER_FIELD(isTrigger);
  SNIPER_FIELD(center);
}

SNIPER_COMPONENT_TYPE(BoxCollider, platform::Collider) {
  SNIPER_FIELD(size);
}

SNIPER_COMPONENT_TYPE(SphereCollider, platform::Collider) {
  SNIPER_FIELD(radius);
}

SNIPER_COMPONENT_TYPE(CapsuleCollider, platform::Collider) {
  SNIPER_FIELD(radius);
  SNIPER_FIELD(height);
  SNIPER_FIELD(direction);
}

SNIPER_COMPONENT_TYPE(TerrainCollider, platform::Collider) {}

SNIPER_COMPONENT_TYPE(MeshCollider, platform::Collider) {
  SNIPER_FIELD(vertices);
  SNIPER_FIELD(triangles);
  SNIPER_FIELD(convex);
}

void Collider::OnActivate() {
  // A type KindOf does not know stays out of the world, so its world_ remains null and the hooks
  // below do nothing.
  if (physics::KindOf(*this) == physics::ShapeKind::kNone) return;
  scene().Extension<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDeactivate() {
  if (world_) world_->RemoveCollider(*this);
}

void Collider::OnDestroyed() {
  // Removal clears world_, so a collider already taken out by OnDeactivate falls through here.
  if (world_) world_->RemoveCollider(*this);
}

void Collider::ApplySettings() {
  if (world_) world_->ColliderChanged(*this);
}

// Within a world the world's own record answers. Outside one, the walk starts at the collider's
// own object and goes up to the first body that is active and enabled; a disabled body is passed
// over and does not hide one further up.
Rigidbody* Collider::attachedRigidbody() const {
  if (world_) return world_->AttachedBody(*this);
  if (dynamic_cast<const CharacterController*>(this)) return nullptr;
  for (const Transform* t = &transform(); t; t = t->parent())
    if (Rigidbody* b = t->object().GetComponent<Rigidbody>())
      if (b->IsActiveAndEnabled()) return b;
  return nullptr;
}

namespace {

// The lowest and highest sample.
struct TerrainSpan {
  float low = 0, high = 0;
};

TerrainSpan SpanOf(const std::vector<float>& heights) {
  TerrainSpan s;
  // On an empty range minmax_element returns the end iterator, which must not be dereferenced, so
  // no samples give a span of 0 to 0.
  if (heights.empty()) return s;
  const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
  return {*low, *high};
}

Vec3 AbsOf(const Vec3& v) {
  return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

}  // namespace

const HeightField* TerrainCollider::field() const {
  return GetComponent<HeightField>();
}

float TerrainCollider::HeightAt(float worldX, float worldZ) const {
  const HeightField* f = field();
  if (!f) return transform().TransformPoint(center).y;
  // No height is given, so the point is taken at the object's own. For an object turned only about
  // y this choice does not alter the local x and z.
  const Vec3 local = transform().InverseTransformPoint({worldX, transform().position().y, worldZ});
  // The field knows nothing of `center`, so it comes off before the lookup and goes back on after:
  // with center.x = 5, local.x = 12 reads the field at 7.
  const float h = f->LocalHeightAt(local.x - center.x, local.z - center.z);
  return transform().TransformPoint({local.x, h + center.y, local.z}).y;
}

Vec3 Collider::WorldCenter() const {
  Vec3 local = center;
  if (const auto* t = dynamic_cast<const TerrainCollider*>(this)) {
    if (const HeightField* f = t->field()) {
      const TerrainSpan s = SpanOf(f->heights);
      // The field starts at the object's origin, so its middle lies half a size along x and z.
      // With size (100, 20, 50) and samples from 0 to 0.5 this adds (50, 5, 25).
      local += Vec3{f->size.x / 2, (s.low + s.high) / 2 * f->size.y, f->size.z / 2};
    }
  } else if (const auto* m = dynamic_cast<const MeshCollider*>(this)) {
    if (!m->vertices.empty()) {
      // Both corners start from a real vertex; starting from zero would pull the origin into the
      // box of a mesh that lies away from it.
      Vec3 lo = m->vertices[0], hi = m->vertices[0];
      for (const Vec3& v : m->vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
      }
      local += (lo + hi) * 0.5f;
    }
  }
  // The middle is found in local space and then transformed, so for a turned mesh it is the centre
  // of its local box, not of its world-aligned bounds.
  return transform().TransformPoint(local);
}

namespace physics {

// The tested types each derive straight from Collider, so at most one cast succeeds and the order
// of the tests does not matter.
ShapeKind KindOf(const Collider& c) {
  if (dynamic_cast<const CharacterController*>(&c)) return ShapeKind::kController;
  if (dynamic_cast<const BoxCollider*>(&c)) return ShapeKind::kBox;
  if (dynamic_cast<const SphereCollider*>(&c)) return ShapeKind::kSphere;
  if (dynamic_cast<const CapsuleCollider*>(&c)) return ShapeKind::kCapsule;
  if (dynamic_cast<const TerrainCollider*>(&c)) return ShapeKind::kTerrain;
  if (dynamic_cast<const MeshCollider*>(&c)) return ShapeKind::kMesh;
  return ShapeKind::kNone;
}

// `kind` has to be what KindOf gave for this same collider, because the casts below are unchecked.
ShapeParams ReadParams(const Collider& c, ShapeKind kind) {
  ShapeParams p;
  p.kind = kind;
  // A controller counts as solid even when its inherited isTrigger flag is set.
  p.trigger = c.isTrigger && kind != ShapeKind::kController;
  p.center = c.center;
  switch (kind) {
    case ShapeKind::kBox:
      p.size = static_cast<const BoxCollider&>(c).size;
      break;
    case ShapeKind::kSphere:
      p.radius = static_cast<const SphereCollider&>(c).radius;
      break;
    case ShapeKind::kCapsule: {
      const auto& k = static_cast<const CapsuleCollider&>(c);
      p.radius = k.radius;
      p.height = k.height;
      p.direction = k.direction;
      break;
    }
    case ShapeKind::kController: {
      const auto& k = static_cast<const CharacterController&>(c);
      p.radius = k.radius;
      p.height = k.height;
      break;
    }
    case ShapeKind::kTerrain:
      // Without a height field the size, data and count keep their defaults.
      if (const HeightField* f = static_cast<const TerrainCollider&>(c).field()) {
        p.resolution = f->resolution;
        p.size = f->size;
        // Only the address and length of the samples are noted here; BuildTerrain makes the copy
        // that Bullet reads.
        p.data = f->heights.data();
        p.count = f->heights.size();
      }
      break;
    case ShapeKind::kMesh: {
      const auto& k = static_cast<const MeshCollider&>(c);
      p.convex = k.convex;
      p.data = k.vertices.data();
      p.count = k.vertices.size();
      p.count2 = k.triangles.size();
      break;
    }
    case ShapeKind::kNone:
      break;
  }
  return p;
}

namespace {

// Floor for radii, half extents and terrain cells, so that a zero size or scale gives a tiny shape
// instead of a degenerate one.
constexpr float kMinExtent = 1e-4f;
// Bullet rounds box corners by this much at most; small boxes get a smaller rounding.
constexpr float kBoxMargin = 0.04f;
constexpr float kHullMargin = 0.01f;

// `height` is the full height with both caps, while Bullet wants the cylinder between them: radius
// 0.5 and height 2 leave 1. A height below two radii leaves 0, which is a sphere. An axis other
// than 0 or 2 means y.
std::unique_ptr<btConvexShape> Capsule(int axis, float radius, float height) {
  const float r = std::max(radius, kMinExtent);
  const float cylinder = std::max(0.0f, height - 2 * r);
  if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
  if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
  return std::make_unique<btCapsuleShape>(r, cylinder);
}

float AxisOf(const Vec3& v, int axis) {
  return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// On each early return `out.shape` stays null, and BuildShape then puts an empty shape in its
// place.
void BuildTerrain(const TerrainCollider& t, const Vec3& s, BuiltShape& out) {
  const HeightField* f = t.field();
  if (!f) {
    Log::Line("TerrainCollider at " + t.object().Path() +
              ": no HeightField on its object, so it holds no ground");
    return;
  }
  // A file's field was checked when it was read; one set up in code may still not fit.
  if (const std::optional<FieldFault> fault = f->CheckFields()) {
    Log::Line("TerrainCollider at " + t.object().Path() + ": HeightField." + fault->field + ": " +
              fault->what + "; it holds no ground");
    return;
  }
  const int res = f->resolution;
  // Bullet keeps a pointer to the samples, so they are copied into the result that also owns the
  // shape. The copy must be in place before data() is taken; moving the vector later keeps its
  // buffer.
  out.heights = f->heights;
  const TerrainSpan span = SpanOf(out.heights);
  // The 1 makes y the up axis. Bullet centres the shape on the middle of the low and high given
  // here, which is why `middle` and the offset below use the same span.
  auto shape = std::make_unique<btHeightfieldTerrainShape>(
      res, res, out.heights.data(), btScalar(span.low), btScalar(span.high), 1, false);
  const Vec3 size = AbsOf(f->size);
  // Samples sit on cell corners, so there is one cell fewer than samples: 129 samples over a size
  // of 256 make 128 cells, each 2 wide.
  const float cells = static_cast<float>(res - 1);
  out.resolution = res;
  out.middle = (span.low + span.high) / 2;
  // World size of one grid step; y is the height of one sample unit. With size.y = 20 and scale 1,
  // a sample of 0.5 stands 10 high.
  out.cell =
      btVector3(std::max(size.x / cells * s.x, kMinExtent), std::max(size.y * s.y, kMinExtent),
                std::max(size.z / cells * s.z, kMinExtent));
  shape->setLocalScaling(out.cell);
  // Rays over long distances are what the terrain costs most; the accelerator skips chunks.
  shape->buildAccelerator();
  // Bullet's origin is the middle of the field and the object's is its corner, so the shape is
  // shifted by half a size. The scale is left out because the world multiplies the offset by it
  // when it places the collider.
  out.offset = Vec3{size.x / 2, (span.low + span.high) / 2 * size.y, size.z / 2};
  out.volume = size.x * size.z * std::max(size.y, 1.0f);
  out.empty = false;
  out.shape = std::move(shape);
}

// Takes the scale with its signs, unlike the other kinds, so a mirrored object gets a mirrored
// mesh. The scale is baked into the vertices, and a new scale therefore means a new shape.
void BuildMesh(const MeshCollider& m, const Vec3& s, bool convex, BuiltShape& out) {
  const std::string where = "MeshCollider at " + m.object().Path();
  out.vertices.reserve(m.vertices.size() * 3);
  for (const Vec3& v : m.vertices) {
    out.vertices.push_back(v.x * s.x);
    out.vertices.push_back(v.y * s.y);
    out.vertices.push_back(v.z * s.z);
  }
  if (m.triangles.size() % 3 != 0)
    Log::Line(where + ": " + std::to_string(m.triangles.size()) +
              " triangle indices are not whole triangles; the last ones are ignored");
  const int vertexCount = static_cast<int>(m.vertices.size());
  int dropped = 0;
  // Testing i + 2 keeps the loop off a partial triple and copes with an empty list: 7 indices give
  // two triangles and leave the last index unread.
  for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
    const int a = m.triangles[i], b = m.triangles[i + 1], c = m.triangles[i + 2];
    // An index outside the vertex array would make Bullet read past its end.
    if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) {
      ++dropped;
      continue;
    }
    out.indices.insert(out.indices.end(), {a, b, c});
  }
  if (dropped > 0)
    Log::Line(where + ": " + std::to_string(dropped) + " triangles name vertices beyond the " +
              std::to_string(vertexCount) + " there are; they are left out");

  btVector3 lo(0, 0, 0), hi(0, 0, 0);
  for (size_t i = 0; i < out.vertices.size(); i += 3) {
    const btVector3 v(out.vertices[i], out.vertices[i + 1], out.vertices[i + 2]);
    if (i == 0) lo = hi = v;
    lo.setMin(v);
    hi.setMax(v);
  }
  const btVector3 extent = hi - lo;
  // This is the volume of the bounding box, used as a weight when a body shares out its mass. Flat
  // sides count as 0.01, so a 2 by 0 by 3 sheet weighs 0.06 and not nothing.
  out.volume =
      std::max(extent.x(), 0.01f) * std::max(extent.y(), 0.01f) * std::max(extent.z(), 0.01f);

  if (convex) {
    if (m.vertices.empty()) {
      Log::Line(where + ": no vertices; it collides with nothing");
      return;
    }
    // The hull is built from the vertices alone, and Bullet copies them.
    auto hull = std::make_unique<btConvexHullShape>(out.vertices.data(),
                                                    static_cast<int>(m.vertices.size()),
                                                    static_cast<int>(3 * sizeof(btScalar)));
    hull->setMargin(kHullMargin);
    // The cached bounds still have the default margin in them until they are worked out again.
    hull->recalcLocalAabb();
    out.empty = false;
    out.shape = std::move(hull);
    return;
  }
  if (out.indices.empty()) {
    Log::Line(where + ": no whole triangles; it collides with nothing");
    return;
  }
  // Bullet reads both arrays in place, so `out.vertices` and `out.indices` must not change once
  // the part points at them. PHY_FLOAT below fits a btScalar that is a float.
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(out.indices.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(out.indices.data());
  part.m_triangleIndexStride = static_cast<int>(3 * sizeof(int));
  part.m_numVertices = vertexCount;
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(out.vertices.data());
  part.m_vertexStride = static_cast<int>(3 * sizeof(btScalar));
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  out.mesh = std::make_unique<btTriangleIndexVertexArray>();
  out.mesh->addIndexedMesh(part, PHY_INTEGER);
  // The shape keeps a bare pointer to the vertex array object, so `out.mesh` has to outlive it.
  out.shape = std::make_unique<btBvhTriangleMeshShape>(out.mesh.get(), true);
  out.empty = false;
}

}  // namespace

// Returns a shape in all cases, an empty one if nothing could be built. Apart from meshes, sizes
// use the absolute scale, since a negative extent has no meaning for them.
BuiltShape BuildShape(const Collider& c, const ShapeParams& p, const Vec3& signedScale,
                      bool forceConvex) {
  BuiltShape out;
  const Vec3 s = AbsOf(signedScale);
  out.offset = p.center;
  switch (p.kind) {
    case ShapeKind::kBox: {
      const Vec3 half = AbsOf(Vec3::Scale(p.size, s)) * 0.5f;
      const btVector3 h(std::max(half.x, kMinExtent), std::max(half.y, kMinExtent),
                        std::max(half.z, kMinExtent));
      auto box = std::make_unique<btBoxShape>(h);
      // A quarter of the thinnest half extent caps the margin: half extents of 0.5 keep the full
      // 0.04, while a plate with a half thickness of 0.02 gets 0.005.
      box->setMargin(std::min(kBoxMargin, 0.25f * std::min({h.x(), h.y(), h.z()})));
      out.volume = 8 * h.x() * h.y() * h.z();
      out.shape = std::move(box);
      out.empty = false;
      break;
    }
    case ShapeKind::kSphere: {
      // A sphere cannot be stretched, so the largest axis counts: radius 0.5 at scale (1, 3, 2)
      // becomes 1.5.
      const float r = std::max(std::abs(p.radius) * std::max({s.x, s.y, s.z}), kMinExtent);
      out.shape = std::make_unique<btSphereShape>(r);
      out.volume = 4.0f / 3.0f * kPi * r * r * r;
      out.empty = false;
      break;
    }
    case ShapeKind::kCapsule:
    case ShapeKind::kController: {
      const int axis = p.kind == ShapeKind::kController ? 1 : std::clamp(p.direction, 0, 2);
      const float along = AxisOf(s, axis);
      // The two axes across the capsule are found modulo 3; for y (1) they are z (2) and x (0).
      // The larger one scales the radius.
      const float across = std::max(AxisOf(s, (axis + 1) % 3), AxisOf(s, (axis + 2) % 3));
      const float r = std::max(std::abs(p.radius) * across, kMinExtent);
      const float h = std::abs(p.height) * along;
      out.shape = Capsule(axis, r, h);
      const float cylinder = std::max(0.0f, h - 2 * r);
      out.volume = kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r;
      out.empty = false;
      break;
    }
    case ShapeKind::kTerrain:
      BuildTerrain(static_cast<const TerrainCollider&>(c), s, out);
      out.offset += p.center;
      break;
    case ShapeKind::kMesh: {
      const bool convex = p.convex || forceConvex;
      BuildMesh(static_cast<const MeshCollider&>(c), signedScale, convex, out);
      break;
    }
    case ShapeKind::kNone:
      break;
  }
  if (!out.shape) {
    out.shape = std::make_unique<btEmptyShape>();
    out.empty = true;
  }
  return out;
}

namespace {

// Where the ray a + t d meets the triangle (v0, v1, v2), either side, as t.
bool RayTriangle(const btVector3& a, const btVector3& d, const btVector3& v0, const btVector3& v1,
                 const btVector3& v2, float* t) {
  constexpr float kEdge = 1e-6f;  // no cracks along shared edges
  const btVector3 e1 = v1 - v0, e2 = v2 - v0;
  const btVector3 p = d.cross(e2);
  // Möller-Trumbore: u and v place the hit within the triangle, and a determinant near zero means
  // the ray runs along its plane. `t` is not held to any range here; the caller does that.
  const float det = e1.dot(p);
  if (std::abs(det) < 1e-12f) return false;
  const float inv = 1 / det;
  const btVector3 s = a - v0;
  const float u = s.dot(p) * inv;
  if (u < -kEdge || u > 1 + kEdge) return false;
  const btVector3 q = s.cross(e1);
  const float v = d.dot(q) * inv;
  if (v < -kEdge || u + v > 1 + kEdge) return false;
  *t = e2.dot(q) * inv;
  return true;
}

}  // namespace

bool TerrainRay(const BuiltShape& terrain, const btTransform& frame, const btVector3& from,
                const btVector3& to, float maxFraction, float* fraction, btVector3* normal) {
  // Bullet's own terrain ray walks the whole segment; this one walks the cells in order from the
  // start and stops at the first it meets, which is what every query here needs.
  const int res = terrain.resolution;
  // Guards the corner lookups below, which read res * res samples without further checks.
  if (res < 2 || terrain.heights.size() < static_cast<size_t>(res) * static_cast<size_t>(res))
    return false;
  const float half = static_cast<float>(res - 1) * 0.5f;
  const float last = static_cast<float>(res - 1);
  // Grid units: x and z count cells, y counts sample units.
  auto toGrid = [&](const btVector3& w) {
    // Bullet's middle becomes grid index `half`. With 5 samples and cells 2 wide, local x = -4
    // maps to 0, the first sample. The mapping is affine, so a fraction along the ray means the
    // same in grid and world units.
    const btVector3 l = frame.invXform(w);
    return btVector3(l.x() / terrain.cell.x() + half, l.y() / terrain.cell.y() + terrain.middle,
                     l.z() / terrain.cell.z() + half);
  };
  const btVector3 a = toGrid(from);
  const btVector3 d = toGrid(to) - a;
  float t0 = 0, t1 = maxFraction;
  // Clips the ray to the square of the grid. The height is left out, as the walk compares it cell
  // by cell.
  for (int axis : {0, 2}) {
    if (std::abs(d[axis]) < 1e-12f) {
      if (a[axis] < 0 || a[axis] > last) return false;
      continue;
    }
    float ta = -a[axis] / d[axis], tb = (last - a[axis]) / d[axis];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
  }
  if (t0 > t1) return false;

  const float* h = terrain.heights.data();
  auto at = [&](int i, int j) { return h[j * res + i]; };
  const btVector3 start = a + d * t0;
  // A ray that enters at the far edge would floor to a cell that does not exist: with 5 samples, x
  // = 4 belongs to cell 3.
  int i = std::clamp(static_cast<int>(std::floor(start.x())), 0, res - 2);
  int j = std::clamp(static_cast<int>(std::floor(start.z())), 0, res - 2);
  constexpr float kNever = std::numeric_limits<float>::infinity();
  const int stepI = d.x() > 0 ? 1 : -1, stepJ = d.z() > 0 ? 1 : -1;
  const bool alongI = std::abs(d.x()) > 1e-12f, alongJ = std::abs(d.z()) > 1e-12f;
  // The fraction at which the ray leaves the current cell along x. From x = 1.25 with d.x = 2 the
  // next border is 2, reached at 0.375, and the following ones come every 0.5.
  float nextI = alongI ? (static_cast<float>(i + (stepI > 0 ? 1 : 0)) - a.x()) / d.x() : kNever;
  float nextJ = alongJ ? (static_cast<float>(j + (stepJ > 0 ? 1 : 0)) - a.z()) / d.z() : kNever;
  const float deltaI = alongI ? std::abs(1 / d.x()) : kNever;
  const float deltaJ = alongJ ? std::abs(1 / d.z()) : kNever;
  float enter = t0;
  for (;;) {
    const float exit = std::min({nextI, nextJ, t1});
    const float h00 = at(i, j), h10 = at(i + 1, j), h01 = at(i, j + 1), h11 = at(i + 1, j + 1);
    const float y0 = a.y() + d.y() * enter, y1 = a.y() + d.y() * exit;
    const float low = std::min({h00, h10, h01, h11}), high = std::max({h00, h10, h01, h11});
    // The triangles are tested only if the ray's heights over this cell overlap those of its four
    // corners.
    if (std::max(y0, y1) >= low && std::min(y0, y1) <= high) {
      float best = kNever, t = 0;
      btVector3 n(0, 1, 0);  // the normal of the triangle hit, before facing the ray
      for (const auto& corners : HeightField::kCellTriangles) {
        btVector3 tri[3];
        for (int k = 0; k < 3; ++k) {
          const int ci = i + corners[k][0], cj = j + corners[k][1];
          tri[k] = btVector3(static_cast<float>(ci), at(ci, cj), static_cast<float>(cj));
        }
        // Both triangles are tried and the nearer hit wins, since a ray can cross the two of them
        // in one cell.
        if (RayTriangle(a, d, tri[0], tri[1], tri[2], &t) && t >= t0 && t <= t1 && t < best) {
          best = t;
          const btVector3 scale = terrain.cell;
          // The edges go back to world lengths before the cross product; grid units differ per
          // axis and would tilt the normal.
          n = frame.getBasis() * ((tri[1] - tri[0]) * scale).cross((tri[2] - tri[0]) * scale);
        }
      }
      if (best != kNever) {
        const btVector3 ray = to - from;
        *normal = (n.dot(ray) > 0 ? -n : n).normalized();
        *fraction = best;
        return true;
      }
    }
    if (exit >= t1) return false;
    // Steps across whichever border comes first. On a tie z goes first, and x follows with a
    // stretch of no length.
    if (nextI < nextJ) {
      i += stepI;
      enter = nextI;
      nextI += deltaI;
    } else {
      j += stepJ;
      enter = nextJ;
      nextJ += deltaJ;
    }
    if (i < 0 || i > res - 2 || j < 0 || j > res - 2) return false;
  }
}

}  // namespace physics
}  // namespace platform
