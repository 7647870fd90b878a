/*
 * Turns a scene into draw lists, one per camera, and hands them to a backend. PrepareFrame works
 * out what does not depend on the eye (posed world matrices, bounds, colours) into items_; Gather
 * then culls those items for one camera, picks their detail, groups them by mesh and adds terrain,
 * lights and effects. PrepareFrame must therefore run before Gather, and once serves all the
 * cameras of a frame. The view list and the sorting buffers are kept between calls, so each Gather
 * first empties what the last one left.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.h"
#include "platform/render/AnimatedPose.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TerrainRenderer.h"

namespace platform {
namespace {

using PoseMap = std::unordered_map<const SceneObject*, const AnimatedPose::LocalPose*>;

// Past this much fog (exp(-5.8) is 0.3 %) a thing is the fog's colour: not worth drawing.
constexpr float kFogOpaqueDepth = 5.8f;
// Terrain cells are kept under this many pixels across when choosing a piece's detail.
constexpr float kTerrainCellPixels = 18;
// These two repeat the defaults of RenderSettings' fields and must change along with them.
constexpr Color kDefaultFog{0.5f, 0.5f, 0.5f, 1};
constexpr Color kDefaultAmbient{0.2f, 0.2f, 0.2f, 1};

Mat4 LocalMatrix(const Transform& t, const PoseMap& poses) {
  if (!poses.empty()) {
    auto it = poses.find(&t.object());
    if (it != poses.end()) {
      // The pose turns the part about its pivot in its own frame, then moves it.
      const AnimatedPose::LocalPose& pose = *it->second;
      const Quat& q = t.localRotation();
      // TRS scales before it rotates, so the pivot is scaled too, to name the same point of the
      // part.
      const Vec3 pivot = Vec3::Scale(t.localScale(), pose.pivot);
      const Quat turned = q * pose.rotation;
      // Adds where the pivot was and takes away where the new turn would put it, so the pivot
      // stays still. With no turn of its own, a pivot at (0, 1, 0) and a half turn about z, the
      // part moves up by 2 and the pivot is still 1 above the old position. The offset follows the
      // part's unposed axes and is not scaled.
      const Vec3 position = t.localPosition() + q * pivot - turned * pivot + q * pose.offset;
      return Mat4::TRS(position, turned, t.localScale());
    }
  }
  return Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
}

// Poses are looked up at every step up the parents, so a moved part carries its children along
// even when they have no pose themselves.
Mat4 PosedWorld(const Transform& t, const PoseMap& poses) {
  const Mat4 local = LocalMatrix(t, poses);
  return t.parent() ? PosedWorld(*t.parent(), poses) * local : local;
}

MeshInstance MakeInstance(const Mat4& w, const Color& color) {
  MeshInstance inst;
  // Instances hold three rows of four, while Mat4 is stored by columns, so this goes through At
  // instead of copying. The fourth row is 0, 0, 0, 1 for a world matrix and is left out.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) inst.rows[r * 4 + c] = w.At(r, c);
  inst.color = color;
  return inst;
}

Color Times(const Color& a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Alpha is left alone: brightness must not change how see-through a colour is.
Color Scaled(const Color& c, float s) {
  return {c.r * s, c.g * s, c.b * s, c.a};
}

Color LerpColor(const Color& a, const Color& b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// The corners must run in order around the quad. With `fadeBothWays` off, v stays at its middle
// value 0.5, so only u varies, from one side to the other.
void PushQuad(std::vector<EffectVertex>& out, const Vec3& a, const Vec3& b, const Vec3& c,
              const Vec3& d, uint32_t color, bool fadeBothWays) {
  const float v0 = fadeBothWays ? 0.0f : 0.5f, v1 = fadeBothWays ? 1.0f : 0.5f;
  out.push_back({a, color, 0, v0});
  out.push_back({b, color, 1, v0});
  out.push_back({c, color, 1, v1});
  out.push_back({d, color, 0, v1});
}

}  // namespace

void RenderSystem::PrepareFrame(Scene& scene) {
  // Emptied before the registry is looked for, so a scene without one does not draw the items of
  // the scene before it.
  items_.clear();
  RenderRegistry* registry = scene.FindExtension<RenderRegistry>();
  if (!registry) return;
  PoseMap poses;
  // If two poses move the same part, the one later in the registry wins.
  for (const AnimatedPose* pose : registry->poses)
    for (const AnimatedPose::MovedObject& moved : pose->movedObjects())
      if (const SceneObject* part = moved.part.get()) poses[part] = &moved.pose;
  items_.reserve(registry->meshes.size());
  for (const MeshRenderer* r : registry->meshes) {
    if (!r->mesh || r->mesh->indices().empty()) continue;
    Item item;
    item.mesh = r->mesh;
    item.world = PosedWorld(r->transform(), poses);
    item.center = item.world.TransformPoint(r->mesh->center());
    item.maxScale = item.world.MaxScale();
    item.radius = r->mesh->radius() * item.maxScale;
    // The layer must be 0 to 31 to fit the 32-bit mask it is tested against.
    item.layerBit = 1u << static_cast<unsigned>(r->object().layer());
    item.color = r->SurfaceColor();
    item.drawDistance = r->drawDistance;
    item.transparent = item.color.a < 0.999f;
    items_.push_back(std::move(item));
  }
}

// The index maps a mesh id to its slot in the batch list. Slots outlive a view with their
// instances emptied, so a mesh seen again returns to its old slot, and its pointer, dropped while
// the slot was unused, is set anew. Removing or reordering batches would break the index.
void RenderSystem::AddInstance(ViewDrawList& out, const std::shared_ptr<const Mesh>& mesh,
                               const Mat4& world, const Color& color, bool transparent,
                               float distance) {
  auto& index = transparent ? out.transparentIndex : out.opaqueIndex;
  auto& batches = transparent ? out.transparent : out.opaque;
  auto [it, added] = index.try_emplace(mesh->id(), batches.size());
  if (added) batches.push_back({});
  MeshBatch& batch = batches[it->second];
  if (batch.instances.empty()) batch.mesh = mesh;
  batch.instances.push_back(MakeInstance(world, color));
  batch.distances.push_back(distance);
  ++out.stats.instances;
  out.stats.triangles += mesh->triangleCount();
  out.stats.vertices += static_cast<int64_t>(mesh->vertices().size());
}

void RenderSystem::GatherView(Scene& scene, const Camera& camera, int width, int height,
                              ViewDrawList& out) {
  PrepareFrame(scene);
  Gather(scene, camera, width, height, out);
}

void RenderSystem::Gather(Scene& scene, const Camera& camera, int width, int height,
                          ViewDrawList& out) {
  // Only the contents are cleared: the batches stay where the index expects them and keep their
  // allocated room.
  for (MeshBatch& b : out.opaque) {
    b.instances.clear();
    b.distances.clear();
  }
  for (MeshBatch& b : out.transparent) {
    b.instances.clear();
    b.distances.clear();
  }
  out.ground.clear();
  out.directionalLights.clear();
  out.pointLights.clear();
  out.blendedEffects.clear();
  out.additiveEffects.clear();
  out.stats = {};

  out.width = std::max(1, width);
  out.height = std::max(1, height);
  const Transform& ct = camera.transform();
  const Quat rot = ct.rotation();
  out.eye = ct.position();
  out.right = rot * Vec3::Right();
  out.up = rot * Vec3::Up();
  out.forward = rot * Vec3::Forward();
  out.aspect = static_cast<float>(out.width) / static_cast<float>(out.height);
  // The limits keep the tangent above zero and finite. Together with the near and far limits below
  // they keep Perspective from dividing by zero: near 0 and far 0 become 0.001 and 0.002.
  const float fov = std::clamp(camera.fieldOfView, 0.5f, 179.0f);
  out.tanHalfFovY = std::tan(fov * 0.5f * kDegToRad);
  out.nearClip = std::max(1e-3f, camera.nearClip);
  out.farClip = std::max(out.nearClip * 2, camera.farClip);
  out.projection = Mat4::Perspective(fov, out.aspect, out.nearClip, out.farClip);
  out.view = Mat4::View(out.eye, rot);
  out.viewProjection = out.projection * out.view;
  out.clearColor = camera.clearColor;

  // Without settings the scene looks as a fresh RenderSettings would make it.
  out.fogColor = kDefaultFog;
  out.fogDensity = 0;
  out.ambient = kDefaultAmbient;
  out.sky = false;
  if (const RenderSettings* s = RenderSettings::Of(scene)) {
    out.fogColor = s->fogColor;
    out.fogDensity = std::max(0.0f, s->fogDensity);
    out.ambient = s->ambient;
    out.sky = s->skybox != nullptr;
    if (s->skybox) out.skyColor = s->skybox->color();
  }
  if (!out.sky) out.skyColor = out.fogColor;

  // Lights.
  float directTotal = 0;
  std::vector<std::pair<float, ViewLight>> nearby;
  for (const Light* light : scene.FindObjectsOfType<Light>()) {
    if (!light->IsLit() || light->intensity <= 0) continue;
    ViewLight v;
    v.color = Scaled(light->color, light->intensity);
    v.direction = light->transform().forward();
    if (light->type == LightType::kDirectional) {
      // Counted before the limit on directional lights, so those left out still brighten the sky.
      directTotal += light->intensity;
      if (static_cast<int>(out.directionalLights.size()) < kMaxDirectionalLights)
        out.directionalLights.push_back(v);
      continue;
    }
    v.directional = false;
    v.position = light->transform().position();
    v.range = std::max(0.01f, light->range);
    if (light->type == LightType::kSpot)
      v.spotCos = std::cos(std::clamp(light->spotAngle, 1.0f, 179.0f) * 0.5f * kDegToRad);
    // Distance to the edge of the light's range, negative when the eye is inside it. A light 25 m
    // away with a range of 20 scores 5 and comes before one 10 m away with a range of 2, which
    // scores 8.
    const float reach = Vec3::Distance(v.position, out.eye) - v.range;
    nearby.push_back({reach, v});
  }
  std::sort(nearby.begin(), nearby.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < nearby.size() && i < static_cast<size_t>(kMaxPointLights); ++i)
    out.pointLights.push_back(nearby[i].second);
  // Gives 0.7 with no directional light, 1 at a total intensity of 1 and at most 1.9.
  out.skyGain = 0.7f + 0.3f * std::min(directTotal, 4.0f);

  float maxDistance = out.farClip;
  // Fog shortens the view: at a density of 0.02 nothing wholly beyond 5.8 / 0.02 = 290 m is drawn.
  if (out.fogDensity > 0) maxDistance = std::min(maxDistance, kFogOpaqueDepth / out.fogDensity);
  const Frustum frustum = Frustum::FromViewProjection(out.viewProjection);
  // Pixels covered by one unit at distance 1. For a height of 1080 and a 90 degree view it is 540,
  // so a sphere of radius 1 at 10 m spans 2 * 540 / 10 = 108 pixels.
  const float pixelsPerUnit = static_cast<float>(out.height) / (2 * out.tanHalfFovY);
  const uint32_t mask = camera.layerMask();

  for (const Item& item : items_) {
    if (!(item.layerBit & mask)) continue;
    const float d = Vec3::Distance(item.center, out.eye);
    const float limit =
        item.drawDistance > 0 ? std::min(item.drawDistance, maxDistance) : maxDistance;
    // The radius is taken off the distance, so a thing goes only once its whole sphere is past the
    // limit.
    if (d - item.radius > limit || !frustum.IntersectsSphere(item.center, item.radius)) {
      ++out.stats.culled;
      continue;
    }
    // With the eye inside the sphere the division means nothing, so a huge size keeps the item at
    // full detail.
    const float pixels = d > item.radius ? 2 * item.radius * pixelsPerUnit / d : 1e9f;
    if (pixels < kMinPixels) {
      ++out.stats.culled;
      continue;
    }
    const Mesh* mesh = item.mesh.get();
    const std::shared_ptr<const Mesh>* chosen = &item.mesh;
    // Follows the chain of simpler meshes while the size is under each one's threshold, so a very
    // small item can drop several steps at once.
    while (mesh->lowDetail() && pixels < mesh->lowDetailPixels()) {
      chosen = &mesh->lowDetail();
      mesh = chosen->get();
    }
    AddInstance(out, *chosen, item.world, item.color, item.transparent, d);
  }

  if (RenderRegistry* registry = scene.FindExtension<RenderRegistry>()) {
    std::vector<std::pair<float, MeshBatch>> pieces;
    for (const TerrainRenderer* terrain : registry->terrains) {
      if (!((1u << static_cast<unsigned>(terrain->object().layer())) & mask)) continue;
      const Mat4 world = WorldMatrix(terrain->transform());
      const float scale = world.MaxScale();
      const float cell = terrain->CellSize() * scale;
      for (const TerrainRenderer::Chunk& chunk : terrain->Chunks()) {
        const Vec3 center = world.TransformPoint(chunk.center);
        const float radius = chunk.radius * scale;
        const float d = Vec3::Distance(center, out.eye);
        if (d - radius > maxDistance || !frustum.IntersectsSphere(center, radius)) {
          ++out.stats.culled;
          continue;
        }
        // Measured to the nearest part of the chunk; the floor of 1 covers an eye inside its
        // sphere, where the difference is negative.
        const float cellPixels = cell * pixelsPerUnit / std::max(d - radius, 1.0f);
        int level = 0;
        // Each level counts as doubling the cell. Cells of 4 pixels would be 8 at level 1 and 16
        // at level 2, both within 18, but 32 at level 3, so level 2 is taken if there are that
        // many.
        while (level + 1 < TerrainRenderer::kDetailLevels &&
               cellPixels * static_cast<float>(2 << level) <= kTerrainCellPixels)
          ++level;
        const std::shared_ptr<const Mesh>& mesh = chunk.levels[level];
        if (terrain->color.a < 0.999f) {
          AddInstance(out, mesh, world, terrain->color, true, d);
          continue;
        }
        // Each piece gets a batch of its own, so that the ground can be sorted by distance across
        // different meshes.
        pieces.push_back({d, MeshBatch{mesh, {MakeInstance(world, terrain->color)}, {d}}});
        ++out.stats.instances;
        out.stats.triangles += mesh->triangleCount();
        out.stats.vertices += static_cast<int64_t>(mesh->vertices().size());
      }
    }
    std::sort(pieces.begin(), pieces.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [distance, batch] : pieces) out.ground.push_back(std::move(batch));
  }

  // Nearest first, so what is hidden behind a near tree is never shaded; see-through things
  // furthest first, so they cover each other in the right order.
  auto sortBatch = [&](MeshBatch& b, bool nearFirst) {
    if (b.instances.size() < 2) return;
    order_.resize(b.instances.size());
    for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    // Indices are sorted because instances and distances are separate lists that must be reordered
    // alike. The swap afterwards leaves the old buffers for the next batch to reuse.
    std::sort(order_.begin(), order_.end(), [&](uint32_t x, uint32_t y) {
      return nearFirst ? b.distances[x] < b.distances[y] : b.distances[x] > b.distances[y];
    });
    sorted_.clear();
    sortedDistances_.clear();
    for (uint32_t i : order_) {
      sorted_.push_back(b.instances[i]);
      sortedDistances_.push_back(b.distances[i]);
    }
    b.instances.swap(sorted_);
    b.distances.swap(sortedDistances_);
  };
  for (MeshBatch& b : out.opaque) sortBatch(b, true);
  for (MeshBatch& b : out.transparent) sortBatch(b, false);

  // Must come after the eye, axes, clip distances and fog are set, as the effects are built from
  // them.
  GatherEffects(scene, mask, out);

  // Let go of meshes no longer drawn, so a removed terrain's pieces can be freed.
  for (MeshBatch& b : out.opaque)
    if (b.instances.empty()) b.mesh.reset();
  for (MeshBatch& b : out.transparent)
    if (b.instances.empty()) b.mesh.reset();
  for (const MeshBatch& b : out.opaque) out.stats.batches += b.instances.empty() ? 0 : 1;
  out.stats.batches += static_cast<int>(out.ground.size());
  for (const MeshBatch& b : out.transparent) out.stats.batches += b.instances.empty() ? 0 : 1;
}

void RenderSystem::GatherEffects(Scene& scene, uint32_t mask, ViewDrawList& out) {
  RenderRegistry* registry = scene.FindExtension<RenderRegistry>();
  if (!registry) return;
  float maxDistance = out.farClip;
  if (out.fogDensity > 0) maxDistance = std::min(maxDistance, kFogOpaqueDepth / out.fogDensity);
  for (const ParticleSystem* ps : registry->particles) {
    if (!((1u << static_cast<unsigned>(ps->object().layer())) & mask)) continue;
    if (ps->particles().empty()) continue;
    const ParticlePreset& p = ps->Preset();
    auto& target = p.additive ? out.additiveEffects : out.blendedEffects;
    for (const ParticleSystem::Particle& q : ps->particles()) {
      const float t = Clamp01(q.age / q.life);
      const float own = Lerp(p.sizeStart, p.sizeEnd, t) * q.size;
      const Vec3 toParticle = q.position - out.eye;
      const float ahead = Vec3::Dot(toParticle, out.forward);
      // The view is 2 * ahead * tanHalfFovY high at this depth, so `minScreenSize` is a share of
      // its height. At 100 m with a tangent of 0.5 that is 100 m, and 0.01 gives at least 1 m.
      const float least = ahead > 0 ? ps->minScreenSize * 2 * ahead * out.tanHalfFovY : 0;
      const float size = std::max(own, least);
      // A particle grown to its least size grows upward from where its own would end, so a
      // puff on the ground is not half sunk into it.
      const Vec3 at = q.position + out.up * ((size - own) * 0.5f);
      if (ahead < -size || ahead > maxDistance) continue;
      const uint32_t color = PackColor(Times(LerpColor(p.colorStart, p.colorEnd, t), ps->color));
      const float half = size * 0.5f;
      const Vec3 axis = q.velocity * p.streakTime;
      // A streak shorter than its own width falls through to the plain quad facing the camera.
      if (p.look == ParticlePreset::Look::kStreak && axis.SqrLength() > size * size) {
        // Square to both the motion and the line of sight, so the ribbon shows its full width. It
        // trails behind the particle: at 50 m/s, a `streakTime` of 0.02 gives a tail of 1 m.
        const Vec3 side = Vec3::Cross(axis, toParticle).Normalized() * half;
        PushQuad(target, q.position - side, q.position + side, q.position + side - axis,
                 q.position - side - axis, color, false);
      } else {
        const Vec3 r = out.right * half, u = out.up * half;
        PushQuad(target, at - r - u, at + r - u, at + r + u, at - r + u, color, true);
      }
      ++out.stats.effectQuads;
    }
  }
  for (const LineRenderer* line : registry->lines) {
    if (!((1u << static_cast<unsigned>(line->object().layer())) & mask)) continue;
    const std::vector<Vec3> points = line->WorldPositions();
    const uint32_t color = PackColor(line->color);
    auto& target = out.blendedEffects;
    // Written as i + 1 because size() - 1 would wrap round to a huge number on an empty line.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      const Vec3 a = points[i], b = points[i + 1];
      const Vec3 side =
          Vec3::Cross(b - a, (a + b) * 0.5f - out.eye).Normalized() * (line->width * 0.5f);
      // A segment of no length, or one pointing straight at the eye, has no sideways direction and
      // so nothing to show.
      if (side.SqrLength() == 0) continue;
      // u = v = 0.5 throughout: a solid ribbon.
      target.push_back({a - side, color, 0.5f, 0.5f});
      target.push_back({a + side, color, 0.5f, 0.5f});
      target.push_back({b + side, color, 0.5f, 0.5f});
      target.push_back({b - side, color, 0.5f, 0.5f});
      ++out.stats.effectQuads;
    }
  }
}

void RenderSystem::DrawCameras(Scene& scene, int width, int height, RenderBackend& backend) {
  backend.BeginFrame(width, height);
  // Reset before the early return, so a frame without cameras reports zeros.
  lastStats_ = {};
  const std::vector<Camera*> cameras = Camera::AllDrawing(scene);
  if (cameras.empty()) {
    const RenderSettings* settings = RenderSettings::Of(scene);
    backend.ClearScreen(settings ? settings->fogColor : kDefaultFog);
    return;
  }
  PrepareFrame(scene);
  for (const Camera* camera : cameras) {
    Gather(scene, *camera, width, height, view_);
    // The backend must be done with the list when this returns, since the next camera's Gather
    // refills the same one.
    backend.DrawView(view_);
    lastStats_.instances += view_.stats.instances;
    lastStats_.culled += view_.stats.culled;
    lastStats_.triangles += view_.stats.triangles;
    lastStats_.vertices += view_.stats.vertices;
    lastStats_.batches += view_.stats.batches;
    lastStats_.effectQuads += view_.stats.effectQuads;
  }
}

}  // namespace platform
