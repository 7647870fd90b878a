#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderMath.h"

namespace platform {

class Camera;
class Scene;

/// One copy of a mesh: the top three rows of its world matrix and its colour, as the GPU takes
/// them.
struct MeshInstance {
  float rows[12];
  Color color;
};

/// Every copy of one mesh seen by a camera this frame, drawn in one instanced call.
struct MeshBatch {
  std::shared_ptr<const Mesh> mesh;
  std::vector<MeshInstance> instances;
  /// Distance of each instance from the eye; the gatherer puts the nearest first.
  std::vector<float> distances;
};

/// A light as the shaders take it; colour already times intensity.
struct ViewLight {
  bool directional = true;
  Vec3 direction;  // where the light travels (directional and spot)
  Vec3 position;
  Color color;
  float range = 10;
  float spotCos = -2;  // below -1: no cone
};

/// A corner of a camera-facing effect quad (particles, line ribbons); quads come in fours.
/// (u, v) across the quad: the middle (0.5, 0.5) is solid and the edge fades, so a quad with
/// v = 0.5 fades only across its width.
struct EffectVertex {
  Vec3 position;
  uint32_t color;
  float u, v;
};

/// Everything one camera draws this frame, gathered from the scene.
struct ViewDrawList {
  int width = 0, height = 0;
  Mat4 view, projection, viewProjection;
  Vec3 eye, right, up, forward;
  float tanHalfFovY = 0.577f, aspect = 1;
  float nearClip = 0.1f, farClip = 1000;

  bool clearColor = true;
  /// Draw the sky gradient (the scene has a skybox); otherwise clear to the fog colour.
  bool sky = false;
  Color skyColor;
  /// The sky brightens with the directional lights (a lightning flash lights it up).
  float skyGain = 1;
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogDensity = 0;
  Color ambient{0.2f, 0.2f, 0.2f, 1};

  std::vector<ViewLight> directionalLights;  // at most kMaxDirectionalLights
  std::vector<ViewLight> pointLights;        // the nearest kMaxPointLights
  std::vector<MeshBatch> opaque;             // batches without instances are skipped
  /// Terrain pieces, nearest first, drawn after the other solid things: they cover the most
  /// screen, and what stands on them hides much of it.
  std::vector<MeshBatch> ground;
  std::vector<MeshBatch> transparent;
  std::vector<EffectVertex> blendedEffects;   // covering (smoke, rain, lines)
  std::vector<EffectVertex> additiveEffects;  // adding light (flash, fire, sparks)

  /// Bookkeeping of the gatherer: which batch holds which mesh.
  std::unordered_map<uint64_t, size_t> opaqueIndex, transparentIndex;

  struct Stats {
    int instances = 0;
    int culled = 0;
    int64_t triangles = 0;
    int64_t vertices = 0;
    int batches = 0;
    int effectQuads = 0;
  } stats;
};

/// Where gathered views go: the GL renderer, or a test's recorder.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  /// Starts a frame on a target of width x height pixels.
  virtual void BeginFrame(int width, int height) = 0;
  /// Nothing to draw from: no camera is drawing.
  virtual void ClearScreen(const Color& color) = 0;
  virtual void DrawView(const ViewDrawList& view) = 0;
};

/// Draws a scene's cameras through a backend: every enabled camera on an active object in
/// depth order, each drawing the layers of its culling mask. Gathers what each camera sees:
/// mesh renderers grouped by mesh, culled by view, distance, fog and size on screen, swapped
/// for their far version when small; terrain pieces at a detail for their distance; lights,
/// sky and fog; particles and lines as camera-facing quads. Needs no GL.
class RenderSystem {
 public:
  static constexpr int kMaxDirectionalLights = 4;
  static constexpr int kMaxPointLights = 8;
  /// Things smaller than this many pixels on screen are not drawn.
  static constexpr float kMinPixels = 1.5f;

  /// Draws every camera of `scene` on a target of width x height pixels.
  void DrawCameras(Scene& scene, int width, int height, RenderBackend& backend);
  /// What `camera` sees of `scene` on a target of width x height pixels (fills `out`).
  void GatherView(Scene& scene, const Camera& camera, int width, int height, ViewDrawList& out);

  /// Totals of the last DrawCameras over all cameras.
  const ViewDrawList::Stats& lastStats() const { return lastStats_; }

 private:
  struct Item {
    std::shared_ptr<const Mesh> mesh;
    Mat4 world;
    Vec3 center;
    float radius;
    float maxScale;
    uint32_t layerBit;
    Color color;
    float drawDistance;
    bool transparent;
  };
  void PrepareFrame(Scene& scene);
  void Gather(Scene& scene, const Camera& camera, int width, int height, ViewDrawList& out);
  void AddInstance(ViewDrawList& out, const std::shared_ptr<const Mesh>& mesh, const Mat4& world,
                   const Color& color, bool transparent, float distance);
  std::vector<uint32_t> order_;
  std::vector<MeshInstance> sorted_;
  std::vector<float> sortedDistances_;
  void GatherEffects(Scene& scene, uint32_t mask, ViewDrawList& out);

  std::vector<Item> items_;
  ViewDrawList view_;
  ViewDrawList::Stats lastStats_;
};

}  // namespace platform
