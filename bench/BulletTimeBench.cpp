// The bullet camera's cost: its physics tick (follow, glide, look, wall test) among a forest of
// colliders, and a whole followed shot at a deer 150 m away, from the trigger until the time
// scale is back at 1, headless.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "frontend/MainMenuController.h"
#include "level/GameManager.h"
#include "level/UIController.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/kits/BulletTime.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "targets/EnemyDeath.h"
#include "weapon/AP_BulletFollowPreset_zelmar.h"
#include "weapon/AS_Bullet.h"
#include "weapon/Hit_Normal.h"

namespace {

using namespace platform;

// Two benchmarks share one staged scene, which is rebuilt for each use with the same seeded
// forest. The first switches the bullet camera's follow on by hand and times plain frames, with no
// bullet in the scene. The second spawns a bullet and runs frames until the kill count has risen
// and time runs at normal speed again. Both create the engine, then its physics, and only then the
// scene, whose constructor already runs a frame.
constexpr int kTrees = 1000;

// A level with its manager, HUD, the player's camera, the bullet camera with the tunable
// preset, trees off the line of fire and a deer down range.
struct Range {
  // The menu mode is static state that outlives an engine, so it is set here on every build.
  // Component references are wired before FinishLoading, and the closing frame keeps the scene's
  // first frame out of both measurements.
  explicit Range(Engine& engine) {
    MainMenuController::modeType = 0;
    Scene& scene = engine.NewScene("Range", 1);
    scene.BeginLoading();
    SceneObject* hud = scene.CreateObject("UIController");
    hud->AddComponent<UIController>();
    gm = scene.CreateObject("GameManager")->AddComponent<GameManager>();
    gm->enemydefeat = scene.CreateObject("Kills", &hud->transform())->AddComponent<Text>();
    scene.CreateObject("Main Camera")->AddComponent<Camera>();
    SceneObject* rig = scene.CreateObject("BulletTimeCamera");
    rig->AddComponent<Camera>();
    rig->AddComponent<AudioListener>();
    cam = rig->AddComponent<BulletTimeCamera>();
    auto* preset = scene.CreateObject("Preset", &rig->transform())
                       ->AddComponent<AP_BulletFollowPreset_zelmar>();
    preset->bulletTimeCamera = cam;
    cam->presets = {preset};
    Random random(7);
    for (int i = 0; i < kTrees; ++i) {
      SceneObject* tree = scene.CreateObject("Tree");
      // Trees stand at least 3 m to either side of x = 0, the line from the origin to the deer: a
      // draw of 0.3, then 50, puts one at x = -50. The nearest trunk, 0.6 m wide, still leaves 2.7
      // m free.
      const float side = random.Value() < 0.5f ? -1.0f : 1.0f;
      tree->transform().SetPosition(
          {side * random.Range(3.0f, 200.0f), 0, random.Range(-50.0f, 250.0f)});
      tree->AddComponent<BoxCollider>()->size = {0.6f, 8, 0.6f};
    }
    deer = scene.CreateObject("Deer");
    deer->SetTag("Animals");
    // It carries the tag but no collider or EnemyDeath, so a shot cannot strike it.
    scene.CreateObject("Bystander")->SetTag("Animals");
    body = scene.CreateObject("Body", &deer->transform());
    body->SetTag("Animal");
    body->transform().SetPosition({0, 0, 150});
    body->AddComponent<BoxCollider>();
    body->AddComponent<Hit_Normal>();
    auto* death = body->AddComponent<EnemyDeath>();
    death->parentobject = deer;
    death->scoreadd = true;
    scene.FinishLoading();
    engine.RunFrame();
  }

  GameManager* gm = nullptr;
  BulletTimeCamera* cam = nullptr;
  SceneObject* deer = nullptr;
  SceneObject* body = nullptr;
};

void BM_BulletCameraTickAmongTrees(benchmark::State& state) {
  Engine engine;
  PhysicsSystem physics(engine);
  Log::SetQuiet(true);
  Range range(engine);
  range.cam->lookAtObject = range.body;
  range.cam->followOn = true;
  range.cam->avoidCollisions = true;
  range.cam->damping = 0.2f;
  engine.time().SetFixedStep(1.0f / 60);
  int ticks = 0;
  for (auto _ : state) {
    engine.RunFrame();
    ++ticks;
  }
  state.counters["frames/s"] = benchmark::Counter(ticks, benchmark::Counter::kIsRate);
  Log::SetQuiet(false);
}
BENCHMARK(BM_BulletCameraTickAmongTrees)->Unit(benchmark::kMicrosecond);

void BM_FollowedShotHeadless(benchmark::State& state) {
  Log::SetQuiet(true);
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Held by pointer so that both can be torn down with the timer paused, physics before the
    // engine it refers to. Range's raw pointers dangle after that.
    auto engine = std::make_unique<Engine>();
    auto physics = std::make_unique<PhysicsSystem>(*engine);
    Range range(*engine);
    state.ResumeTiming();
    SceneObject* bullet = engine->scene().CreateObject("Bullet");
    bullet->SetTag("Bullet");
    bullet->AddComponent<Rigidbody>()->SetUseGravity(false);
    bullet->AddComponent<AS_Bullet>();
    bool struck = false;
    for (int i = 0; i < 1200; ++i) {
      engine->RunFrame();
      ++frames;
      // A kill is remembered because the time scale alone cannot end the loop: it may also be 1
      // before the bullet strikes. A shot that never scores stops after 1200 frames.
      struck = struck || range.gm->EnemiesKilled > 0;
      if (struck && engine->time().TimeScale() == 1) break;
    }
    benchmark::DoNotOptimize(struck);
    state.PauseTiming();
    physics.reset();
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["frames/shot"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
  Log::SetQuiet(false);
}
BENCHMARK(BM_FollowedShotHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
