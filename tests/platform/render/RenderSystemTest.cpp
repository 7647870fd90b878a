// What each camera is given to draw, without a GL: cameras in depth order with their layers,
// copies of a mesh in one batch, culling by view, distance, fog and size, far versions,
// terrain detail, lights and the sky, effects as quads, and poses on the drawn parts.

#include "platform/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"
#include "platform/render/AnimatedPose.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TerrainRenderer.h"

namespace platform {
namespace {

// Keeps a copy of every view it is given.
class RecordingBackend : public RenderBackend {
 public:
  void BeginFrame(int width, int height) override {
    views.clear();
    cleared.reset();
    size = {width, height};
  }
  void ClearScreen(const Color& c) override { cleared = c; }
  void DrawView(const ViewDrawList& v) override { views.push_back(v); }

  std::vector<ViewDrawList> views;
  std::optional<Color> cleared;
  std::pair<int, int> size;
};

int Instances(const ViewDrawList& v, const std::shared_ptr<const Mesh>& mesh) {
  int n = 0;
  for (const auto* list : {&v.opaque, &v.ground, &v.transparent})
    for (const MeshBatch& b : *list)
      if (b.mesh == mesh) n += static_cast<int>(b.instances.size());
  return n;
}

class RenderSystemTest : public ::testing::Test {
 protected:
  Camera* AddCamera(const std::string& name, const Vec3& at, float depth = 0) {
    SceneObject* o = scene().CreateObject(name);
    o->transform().SetPosition(at);
    Camera* c = o->AddComponent<Camera>();
    c->depth = depth;
    return c;
  }
  MeshRenderer* AddMesh(const std::string& mesh, const Vec3& at, const std::string& material = {}) {
    SceneObject* o = scene().CreateObject(mesh);
    o->transform().SetPosition(at);
    MeshRenderer* r = o->AddComponent<MeshRenderer>();
    r->SetMesh(mesh);
    if (!material.empty()) r->SetMaterial(material);
    return r;
  }
  Light* AddLight(LightType type, const Vec3& at, float intensity = 1) {
    SceneObject* o = scene().CreateObject("Light");
    o->transform().SetPosition(at);
    Light* l = o->AddComponent<Light>();
    l->type = type;
    l->intensity = intensity;
    return l;
  }
  const ViewDrawList& Draw() {
    system_.DrawCameras(scene(), 1280, 720, backend_);
    EXPECT_FALSE(backend_.views.empty());
    return backend_.views.empty() ? empty_ : backend_.views.front();
  }
  Scene& scene() { return engine_.scene(); }

  Engine engine_;
  RenderSystem system_;
  RecordingBackend backend_;
  ViewDrawList empty_;
};

TEST_F(RenderSystemTest, CamerasDrawInDepthOrderWithTheirOwnLayers) {
  Camera* weapon = AddCamera("Weapon Camera", {0, 0, 0}, 5);
  weapon->cullingMask = 1 << 8;
  weapon->clearColor = false;
  AddCamera("Main Camera", {0, 0, 0}, -1);
  MeshRenderer* rifle = AddMesh("rifle", {0, 0, 1});
  rifle->object().SetLayer(8);
  AddMesh("box", {0, 0, 10});
  AddCamera("Off", {0, 0, 0}, 2)->SetEnabled(false);

  Draw();
  ASSERT_EQ(backend_.views.size(), 2u);
  EXPECT_EQ(backend_.size, (std::pair{1280, 720}));
  const ViewDrawList& main = backend_.views[0];
  const ViewDrawList& gun = backend_.views[1];
  EXPECT_TRUE(main.clearColor);
  EXPECT_FALSE(gun.clearColor);
  EXPECT_EQ(Instances(main, Mesh::Named("box")), 1);
  EXPECT_EQ(Instances(main, Mesh::Named("rifle")), 1);  // the main camera draws every layer
  EXPECT_EQ(Instances(gun, Mesh::Named("box")), 0);
  EXPECT_EQ(Instances(gun, Mesh::Named("rifle")), 1);

  // No camera: the screen is cleared to the fog colour.
  for (Camera* c : scene().FindObjectsOfType<Camera>()) c->SetEnabled(false);
  system_.DrawCameras(scene(), 640, 360, backend_);
  EXPECT_TRUE(backend_.views.empty());
  ASSERT_TRUE(backend_.cleared);
}

TEST_F(RenderSystemTest, CopiesOfAMeshShareOneBatchWithTheirColours) {
  AddCamera("Main Camera", {0, 1, -10});
  for (int i = 0; i < 100; ++i)
    AddMesh("box", {static_cast<float>(i % 10) - 5, 1, static_cast<float>(i / 10)},
            i % 2 ? "red" : "blue");
  MeshRenderer* glass = AddMesh("box", {0, 1, 0}, "glass");
  const ViewDrawList& v = Draw();
  int batches = 0;
  for (const MeshBatch& b : v.opaque)
    if (!b.instances.empty()) ++batches;
  EXPECT_EQ(batches, 1);
  EXPECT_EQ(Instances(v, Mesh::Named("box")), 101);
  ASSERT_EQ(v.transparent.size(), 1u);
  EXPECT_EQ(v.transparent[0].instances.size(), 1u);
  EXPECT_FLOAT_EQ(v.transparent[0].instances[0].color.a, glass->SurfaceColor().a);
  EXPECT_EQ(v.stats.instances, 101);
  EXPECT_EQ(v.stats.batches, 2);
  // Solid things come nearest first (what they hide is never shaded).
  for (const MeshBatch& b : v.opaque)
    for (size_t i = 1; i < b.instances.size(); ++i) {
      ASSERT_LE(b.distances[i - 1], b.distances[i]);
      ASSERT_LE(b.instances[i - 1].rows[11], b.instances[i].rows[11] + 1.5f);
    }
  // The material's colour times the renderer's tint; the instance holds the world matrix.
  glass->color = {0.5f, 1, 1, 1};
  const ViewDrawList& again = Draw();
  const MeshInstance& inst = again.transparent[0].instances[0];
  EXPECT_NEAR(inst.color.r, Material::Named("glass")->color().r * 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(inst.rows[3], 0);
  EXPECT_FLOAT_EQ(inst.rows[7], 1);
  EXPECT_FLOAT_EQ(inst.rows[11], 0);
}

TEST_F(RenderSystemTest, WhatCannotBeSeenIsNotDrawn) {
  Camera* cam = AddCamera("Main Camera", {0, 0, 0});
  cam->farClip = 500;
  AddMesh("box", {0, 0, 20});        // ahead
  AddMesh("box", {0, 0, -20});       // behind
  AddMesh("box", {200, 0, 20});      // far to the side
  AddMesh("box", {0, 0, 800});       // past the far plane
  AddMesh("box:0.01", {0, 0, 400});  // a speck: under two pixels
  MeshRenderer* near = AddMesh("box", {0, 0, 60});
  near->drawDistance = 50;  // its own limit
  const ViewDrawList& v = Draw();
  EXPECT_EQ(Instances(v, Mesh::Named("box")), 1);
  EXPECT_EQ(Instances(v, Mesh::Named("box:0.01")), 0);
  EXPECT_EQ(v.stats.culled, 5);
  // Thick fog hides what is far: past it nothing is worth drawing.
  SceneObject* s = scene().CreateObject("Settings");
  s->AddComponent<RenderSettings>()->fogDensity = 0.5f;
  AddMesh("box", {0, 0, 10});
  EXPECT_EQ(Instances(Draw(), Mesh::Named("box")), 1);
}

TEST_F(RenderSystemTest, FarAwayThingsUseTheirFarVersion) {
  Camera* cam = AddCamera("Main Camera", {0, 2, 0});
  std::shared_ptr<const Mesh> pine = Mesh::Named("tree pine");
  ASSERT_TRUE(pine->lowDetail());
  AddMesh("tree pine", {0, 0, 20});
  AddMesh("tree pine", {0, 0, 400});
  ViewDrawList v = Draw();
  EXPECT_EQ(Instances(v, pine), 1);
  EXPECT_EQ(Instances(v, pine->lowDetail()), 1);
  // Through the scope (a narrow view) the far tree is big on screen again.
  cam->fieldOfView = 4;
  v = Draw();
  EXPECT_EQ(Instances(v, pine), 2);
  EXPECT_EQ(Instances(v, pine->lowDetail()), 0);
}

TEST_F(RenderSystemTest, TerrainPiecesGetCoarserWithDistance) {
  AddCamera("Main Camera", {256, 20, 1024})->farClip = 5000;
  SceneObject* g = scene().CreateObject("Ground");
  TerrainRenderer* t = g->AddComponent<TerrainRenderer>();
  auto* field = g->AddComponent<HeightField>();
  field->resolution = 257;
  field->size = {512, 10, 4096};
  field->heights.assign(257 * 257, 0.5f);
  const ViewDrawList& v = Draw();
  const auto& chunks = t->Chunks();
  int fine = 0, coarse = 0;
  for (const auto& c : chunks) {
    fine += Instances(v, c.levels[0]);
    coarse += Instances(v, c.levels[TerrainRenderer::kDetailLevels - 1]);
  }
  EXPECT_GT(fine, 0);
  EXPECT_GT(coarse, 0);
  // Pieces behind the camera are culled.
  EXPECT_GT(v.stats.culled, 0);
}

TEST_F(RenderSystemTest, LightsSkyAndTheFlashOfThunder) {
  AddCamera("Main Camera", {0, 0, 0});
  SceneObject* s = scene().CreateObject("Settings");
  RenderSettings* settings = s->AddComponent<RenderSettings>();
  ViewDrawList v = Draw();
  EXPECT_FALSE(v.sky);  // no skybox: cleared to the fog colour
  settings->SetSkybox("rain sky");
  settings->fogColor = {0.3f, 0.3f, 0.35f, 1};
  settings->fogDensity = 0.01f;
  Light* sun = AddLight(LightType::kDirectional, {});
  sun->transform().SetEulerAngles({90, 0, 0});
  for (int i = 0; i < 12; ++i)
    AddLight(LightType::kPoint, {0, 0, 5.0f * static_cast<float>(i + 1)});
  Light* thunder = AddLight(LightType::kDirectional, {}, 3);
  thunder->SetEnabled(false);
  v = Draw();
  EXPECT_TRUE(v.sky);
  EXPECT_EQ(v.skyColor, Material::Named("rain sky")->color());
  EXPECT_FLOAT_EQ(v.fogDensity, 0.01f);
  ASSERT_EQ(v.directionalLights.size(), 1u);
  EXPECT_TRUE(Approximately(v.directionalLights[0].direction, {0, -1, 0}));
  ASSERT_EQ(v.pointLights.size(), static_cast<size_t>(RenderSystem::kMaxPointLights));
  EXPECT_FLOAT_EQ(v.pointLights[0].position.z, 5);  // the nearest ones
  EXPECT_FLOAT_EQ(v.pointLights.back().position.z, 40);
  const float calm = v.skyGain;
  thunder->SetEnabled(true);
  v = Draw();
  EXPECT_EQ(v.directionalLights.size(), 2u);
  EXPECT_FLOAT_EQ(v.directionalLights[1].color.r, 3);
  EXPECT_GT(v.skyGain, calm * 1.5f);
}

TEST_F(RenderSystemTest, ParticlesAndLinesBecomeCameraFacingQuads) {
  AddCamera("Main Camera", {0, 0, 0});
  SceneObject* e = scene().CreateObject("Flash");
  e->transform().SetPosition({0, 0, 5});
  ParticleSystem* flash = e->AddComponent<ParticleSystem>();
  flash->preset = "muzzle flash";
  flash->Emit(10);
  SceneObject* puffObject = scene().CreateObject("Puff");
  puffObject->transform().SetPosition({0, 0, 5});
  puffObject->AddComponent<ParticleSystem>();  // a hit puff, bursting on waking
  SceneObject* l = scene().CreateObject("Trace");
  LineRenderer* line = l->AddComponent<LineRenderer>();
  line->positions = {{0, -1, 2}, {0, -1, 50}, {3, -1, 60}};
  line->width = 0.1f;
  const ViewDrawList& v = Draw();
  const int puffs = scene().Find("Puff")->GetComponent<ParticleSystem>()->particleCount();
  ASSERT_GT(puffs, 0);
  EXPECT_EQ(v.additiveEffects.size(), 4u * static_cast<size_t>(flash->particleCount()));
  EXPECT_EQ(v.blendedEffects.size(), 4u * static_cast<size_t>(puffs + 2));
  // A particle's quad faces the camera: its corners share the particle's depth.
  for (size_t i = 0; i < 4; ++i)
    EXPECT_NEAR(v.additiveEffects[i].position.z, v.additiveEffects[0].position.z, 1e-4f);
  // The line's ribbon is as wide as asked.
  const auto& strip = v.blendedEffects;
  const size_t first = strip.size() - 8;
  EXPECT_NEAR((strip[first].position - strip[first + 1].position).Length(), 0.1f, 1e-4f);
}

TEST_F(RenderSystemTest, AnEffectCanKeepALeastSizeOnScreenFarOff) {
  Camera* camera = AddCamera("Scope", {0, 0, 0});
  camera->fieldOfView = 30;
  camera->farClip = 2000;
  struct Puff {
    Vec3 at;
    float minScreenSize;
    float least, most;  // what its particles may measure across, metres
  };
  const float far = 2 * 400 * std::tan(15 * kDegToRad);  // the view's height 400 m off
  const Puff puffs[] = {
      {{0, 0, 20}, 0.02f, 0.3f, 1.2f},  // near, its own size is more than the least
      {{0, 0, 400}, 0.02f, 0.02f * far, 0.021f * far},
      {{50, 0, 400}, 0, 0.3f, 1.2f},
  };
  for (const Puff& p : puffs) {
    SceneObject* o = scene().CreateObject("Dust");
    o->transform().SetPosition(p.at);
    auto* effect = o->AddComponent<ParticleSystem>();
    effect->preset = "dust";
    effect->minScreenSize = p.minScreenSize;
    effect->Play();
  }
  const ViewDrawList& v = Draw();
  ASSERT_FALSE(v.blendedEffects.empty());
  std::vector<int> seen(std::size(puffs), 0);
  for (size_t q = 0; q + 3 < v.blendedEffects.size(); q += 4) {
    const Vec3 a = v.blendedEffects[q].position, top = v.blendedEffects[q + 3].position;
    const size_t which = a.z < 100 ? 0 : (a.x > 25 ? 2 : 1);
    SCOPED_TRACE(which);
    EXPECT_GE((top - a).Length(), puffs[which].least - 1e-3f);
    EXPECT_LE((top - a).Length(), puffs[which].most + 1e-3f);
    // Grown or not, a quad starts where the particle's own would: a puff stands on the ground.
    EXPECT_NEAR(a.y, -0.15f, 1e-3f);
    ++seen[which];
  }
  for (int n : seen) EXPECT_GT(n, 0);
}

TEST_F(RenderSystemTest, PosesMoveTheDrawnPartsOnly) {
  AddCamera("Main Camera", {0, 1, -5});
  SceneObject* deer = scene().CreateObject("Deer");
  deer->SetActive(false);
  SceneObject* leg = scene().CreateObject("Leg FL", &deer->transform());
  leg->transform().SetLocalPosition({-0.2f, 0.5f, 0.5f});
  leg->transform().SetLocalScale({0.1f, 1, 0.1f});
  leg->AddComponent<MeshRenderer>()->SetMesh("box");
  Animation* anim = deer->AddComponent<Animation>();
  anim->clips.push_back(AssetLibrary::Get<AnimationClip>("walk"));
  anim->playAutomatically = false;
  deer->AddComponent<AnimatedPose>();
  deer->SetActive(true);
  engine_.RunFrame();
  auto at = [&](const ViewDrawList& v) {
    const MeshInstance& i = v.opaque.at(0).instances.at(0);
    return Vec3{i.rows[3], i.rows[7], i.rows[11]};
  };
  const Vec3 rest = at(Draw());
  EXPECT_TRUE(Approximately(rest, {-0.2f, 0.5f, 0.5f}));
  anim->Play("walk");
  engine_.RunFrames(2);  // a stride starts with the leg reaching out
  const Vec3 swung = at(Draw());
  // Turned about its top: the top stays, the middle swings along the body.
  EXPECT_GT(std::fabs(swung.z - rest.z), 0.1f);
  EXPECT_NEAR(swung.y + 0.5f * std::cos(std::asin((swung.z - rest.z) / 0.5f)), 1.0f, 0.05f);
  EXPECT_TRUE(Approximately(leg->transform().localPosition(), {-0.2f, 0.5f, 0.5f}));
}

}  // namespace
}  // namespace platform
