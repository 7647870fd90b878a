// Drawing a hunting ground in a 1280x720 window (run under xvfb-run on machines without a
// screen): a rolling terrain, 3000 trees, 300 animals built of parts and walking, rain and fog.
// Reports frames per second and the time from opening the window to the first frame shown.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/render/AnimatedPose.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TerrainRenderer.h"
#include "platform/render/Window.h"

namespace {

using namespace platform;

constexpr int kTrees = 3000;
constexpr int kAnimals = 300;
// 257 samples a side make 256 cells, so neighbouring samples lie 1000 / 256 = 3.90625 units apart.
constexpr int kTerrainResolution = 257;
constexpr float kTerrainSize = 1000;

// The first wave adds at most 12 either way and the second at most 6, so heights stay between -4
// and 32. The same formula fills the height field and places the player, which keeps the two in
// agreement.
float GroundHeight(float x, float z) {
  return 12 * std::sin(x * 0.011f) * std::cos(z * 0.013f) + 6 * std::sin(x * 0.037f + z * 0.029f) +
         14;
}

// Position and scale are local to the parent. A null material leaves the renderer without an
// explicit one, as the heads and antlers use it. The renderer is returned so that a caller can
// hang further pieces from it.
MeshRenderer* AddPiece(Scene& scene, Transform* parent, const char* name, const char* mesh,
                       const char* material, const Vec3& at, const Vec3& scale) {
  SceneObject* o = scene.CreateObject(name, parent);
  o->transform().SetLocalPosition(at);
  o->transform().SetLocalScale(scale);
  MeshRenderer* r = o->AddComponent<MeshRenderer>();
  r->SetMesh(mesh);
  if (material) r->SetMaterial(material);
  return r;
}

// An animal as the prefabs build it: a body, a head and four legs, walking.
void Animal(Scene& scene, int kind, const Vec3& at, float yaw) {
  // The four tables run in parallel and are indexed by kind, so kind must be 0 to 3 and a new
  // animal needs an entry in each of them.
  static const char* const kHeads[] = {"deer head", "boar head", "wolf head", "bear head"};
  static const char* const kFur[] = {"fur", "fur dark brown", "fur grey", "fur dark brown"};
  static const Vec3 kBody[] = {
      {0.45f, 0.6f, 1.4f}, {0.5f, 0.33f, 1.2f}, {0.35f, 0.36f, 1.1f}, {0.85f, 0.54f, 1.8f}};
  static const float kHeight[] = {1.0f, 0.55f, 0.6f, 0.9f};
  SceneObject* root = scene.CreateObject("Animal");
  // The root stays inactive until its pieces, clips and pose component are all in place, so the
  // animal is never active half built.
  root->SetActive(false);
  root->transform().SetPosition(at);
  root->transform().SetEulerAngles({0, yaw, 0});
  Transform* t = &root->transform();
  const Vec3 body = kBody[kind];
  const float h = kHeight[kind];
  AddPiece(scene, t, "Body", "box", kFur[kind], {0, h, 0}, body);
  // A deer's head sits at y = 1.0 + 0.6 * 0.7 = 1.42 and z = 1.4 * 0.6 = 0.84. Pieces hang from
  // the unscaled root and not from the stretched body, so the body's scale does not distort them.
  MeshRenderer* head = AddPiece(scene, t, "Head", kHeads[kind], nullptr,
                                {0, h + body.y * 0.7f, body.z * 0.6f}, Vec3::One());
  for (int leg = 0; leg < 4; ++leg) {
    static const char* const kLegs[] = {"Leg FL", "Leg FR", "Leg BL", "Leg BR"};
    // Odd legs go to +x and the first two to +z, matching the order of kLegs. For a deer that
    // gives x = ±0.171 and z = ±0.504.
    const float x = (leg % 2 ? 1 : -1) * body.x * 0.38f;
    const float z = (leg < 2 ? 1 : -1) * body.z * 0.36f;
    AddPiece(scene, t, kLegs[leg], "box", kFur[kind], {x, h * 0.5f, z}, {0.12f, h, 0.12f});
  }
  // Only kind 0 has antlers. They are a child of the head, so they follow it when it moves.
  if (kind == 0)
    AddPiece(scene, &head->transform(), "Antlers", "deer antlers", nullptr, {0, 0.25f, -0.05f},
             Vec3::One());
  Animation* anim = root->AddComponent<Animation>();
  anim->clips.push_back(AssetLibrary::Get<AnimationClip>("walk"));
  anim->clips.push_back(AssetLibrary::Get<AnimationClip>("eat"));
  // Kinds 0 and 2 play "walk", kinds 1 and 3 play "eat", so the order of the two pushes above
  // matters.
  anim->clip = anim->clips[static_cast<size_t>(kind % 2)];
  root->AddComponent<AnimatedPose>();
  root->SetActive(true);
}

void BuildHuntingGround(Engine& engine, Camera** cameraOut) {
  Scene& scene = engine.NewScene("Hunting ground");
  // The fixed seed gives the same layout on each run, which keeps results comparable. Trees and
  // animals draw from this one generator in turn, so an added or removed draw shifts everything
  // placed after it.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> across(10, kTerrainSize - 10), unit(0, 1);

  SceneObject* settings = scene.CreateObject("Render Settings");
  RenderSettings* rs = settings->AddComponent<RenderSettings>();
  rs->SetSkybox("rain sky");
  rs->fogColor = {0.45f, 0.48f, 0.52f, 1};
  rs->fogDensity = 0.004f;
  rs->ambient = {0.35f, 0.35f, 0.38f, 1};
  SceneObject* sun = scene.CreateObject("Sun");
  sun->transform().SetEulerAngles({45, 30, 0});
  Light* light = sun->AddComponent<Light>();
  light->type = LightType::kDirectional;
  light->intensity = 0.8f;

  SceneObject* ground = scene.CreateObject("Ground");
  ground->AddComponent<TerrainRenderer>()->material = Material::Named("grass");
  auto* terrain = ground->AddComponent<HeightField>();
  terrain->resolution = kTerrainResolution;
  terrain->size = {kTerrainSize, 1, kTerrainSize};
  // Dividing by the number of cells, not samples, puts the last sample exactly on the far edge:
  // 256 * 3.90625 = 1000.
  const float cell = kTerrainSize / static_cast<float>(kTerrainResolution - 1);
  // Heights are appended row by row with x running fastest, so sample (x, z) lands at index z *
  // 257 + x.
  for (int z = 0; z < kTerrainResolution; ++z)
    for (int x = 0; x < kTerrainResolution; ++x)
      terrain->heights.push_back(
          GroundHeight(static_cast<float>(x) * cell, static_cast<float>(z) * cell));

  for (int i = 0; i < kTrees; ++i) {
    const float x = across(rng), z = across(rng);
    SceneObject* tree = scene.CreateObject("Tree");
    // The heights must be filled before this lookup. The local height serves as a world height
    // because the ground object is not moved.
    tree->transform().SetPosition({x, terrain->LocalHeightAt(x, z), z});
    tree->transform().SetEulerAngles({0, unit(rng) * 360, 0});
    const float s = 0.8f + unit(rng) * 0.6f;
    tree->transform().SetLocalScale({s, s, s});
    MeshRenderer* r = tree->AddComponent<MeshRenderer>();
    r->SetMesh(unit(rng) < 0.7f ? "tree pine" : "tree oak");
  }
  // The herds graze on the slope in front of the hide.
  std::uniform_real_distribution<float> herdX(300, 700), herdZ(560, 900);
  for (int i = 0; i < kAnimals; ++i) {
    const float x = herdX(rng), z = herdZ(rng);
    // Cycling through the kinds gives 75 animals of each.
    Animal(scene, i % 4, {x, terrain->LocalHeightAt(x, z), z}, unit(rng) * 360);
  }

  SceneObject* player = scene.CreateObject("Player");
  // The ground here is about 11.7 high, which puts the player at about 13.4.
  player->transform().SetPosition({500, GroundHeight(500, 500) + 1.7f, 500});
  // The camera and the rain are children of the player, so turning the player turns the view. The
  // benchmarks reach the player through the camera's parent.
  SceneObject* cam = scene.CreateObject("Main Camera", &player->transform());
  cam->SetTag("MainCamera");
  Camera* camera = cam->AddComponent<Camera>();
  // From the middle of the ground the corners are about 707 units away, so the far plane cuts off
  // none of the terrain.
  camera->farClip = 1500;
  SceneObject* rain = scene.CreateObject("Rain", &player->transform());
  rain->AddComponent<ParticleSystem>()->preset = "rain";
  *cameraOut = camera;
}

// Frames drawn while the player turns slowly on the spot, so each frame culls afresh.
void DrawHuntingGround(benchmark::State& state, float fieldOfView) {
  // An empty DISPLAY counts as unset, and the benchmark is skipped with a hint before anything is
  // built.
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no DISPLAY: run under xvfb-run -a -s \"-screen 0 1280x720x24\"");
    return;
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  // The clock starts before the engine is created, so startup_ms covers engine, window, scene
  // building and the first frame.
  const auto start = std::chrono::steady_clock::now();
  Engine engine;
  InputSystem input(engine);
  std::string error;
  std::unique_ptr<Window> window = Window::Open(engine, {}, &error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  Camera* camera = nullptr;
  BuildHuntingGround(engine, &camera);
  camera->fieldOfView = fieldOfView;
  // This frame is drawn outside the timed loop, so first-use costs count towards startup_ms and
  // not towards fps.
  engine.RunFrame();
  window->renderer().Finish();
  const double startup =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

  Transform& player = camera->transform().parent()->object().transform();
  float yaw = 0;
  for (auto _ : state) {
    // A quarter of a degree per frame over 600 iterations sweeps 150 degrees, the same arc in each
    // run.
    yaw += 0.25f;
    // The narrow scope view gets a pitch of 4 degrees, while the 60 degree view stays level.
    player.SetEulerAngles({fieldOfView < 20 ? 4.0f : 0.0f, yaw, 0});
    engine.RunFrame();
  }
  const ViewDrawList::Stats& s = window->lastSceneStats();
  // A rate counter is divided by the elapsed time, so 600 frames in 10 seconds show as 60.
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["startup_ms"] = startup;
  state.counters["instances"] = s.instances;
  state.counters["culled"] = s.culled;
  state.counters["triangles"] = static_cast<double>(s.triangles);
  state.counters["draw_calls"] = window->renderer().frameStats().drawCalls;
  state.counters["rain_quads"] = s.effectQuads;
}

void BM_RenderHuntingGround(benchmark::State& state) {
  DrawHuntingGround(state, 60);
}
BENCHMARK(BM_RenderHuntingGround)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(600);

// Through the scope: a narrow view where far trees and animals are drawn in full.
void BM_RenderHuntingGroundThroughScope(benchmark::State& state) {
  DrawHuntingGround(state, 8);
}
BENCHMARK(BM_RenderHuntingGroundThroughScope)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(600);

// The part of a frame spent before the GL: culling and batching the same ground.
void BM_GatherHuntingGround(benchmark::State& state) {
  // No window is opened here, so this benchmark runs without a display. One engine frame runs
  // before timing starts.
  Engine engine;
  Camera* camera = nullptr;
  BuildHuntingGround(engine, &camera);
  engine.RunFrame();
  RenderSystem system;
  ViewDrawList view;
  float yaw = 0;
  for (auto _ : state) {
    yaw += 0.25f;
    camera->transform().parent()->SetEulerAngles({0, yaw, 0});
    system.GatherView(engine.scene(), *camera, 1280, 720, view);
    benchmark::DoNotOptimize(view.stats.instances);
  }
  state.counters["instances"] = view.stats.instances;
}
BENCHMARK(BM_GatherHuntingGround)->Unit(benchmark::kMillisecond);

}  // namespace
