// A hunting level's physics: 200 animals of five hit zones each on kinematic bodies, walking
// over a 1 km terrain among 1000 trees and 20 trigger zones, and 20 bullets casting a ray
// every physics tick.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"

namespace {

using namespace platform;

constexpr float kStep = 0.02f;
constexpr int kAnimals = 200;
constexpr int kTrees = 1000;
constexpr int kZones = 20;
constexpr int kBullets = 20;
constexpr float kTerrainSize = 1000;
constexpr int kTerrainResolution = 257;
// Animals and zones keep to the middle of the map, where the hunter shoots.
constexpr float kRangeLow = 350, kRangeHigh = 650;

// Walks its animal round a circle over the ground, every physics step.
class Walker : public Component {
 public:
  const TerrainCollider* ground = nullptr;
  Vec3 centre;
  float radius = 10;
  float speed = 1.5f;
  float phase = 0;

  void Advance(float dt) {
    phase += speed * dt / radius;
    Vec3 p = centre + Vec3{std::cos(phase), 0, std::sin(phase)} * radius;
    p.y = ground->HeightAt(p.x, p.z);
    transform().SetPositionAndRotation(p,
                                       Quat::LookRotation({-std::sin(phase), 0, std::cos(phase)}));
  }

 protected:
  void OnPhysicsStep() override { Advance(time().DeltaTime()); }
};

// Counts what reaches a zone.
class ZoneCounter : public Component {
 public:
  int enters = 0, stays = 0, exits = 0;

 protected:
  void OnTriggerEnter(Collider&) override { ++enters; }
  void OnTriggerStay(Collider&) override { ++stays; }
  void OnTriggerExit(Collider&) override { ++exits; }
};

// A shot in flight at 800 m/s: each physics step it casts along the stretch it flies through,
// all hits or the closest, and after 400 m a new shot leaves the hunter for the next animal.
class BulletRay : public Component {
 public:
  static constexpr float kSpeed = 800;
  static constexpr float kReach = 400;
  std::vector<Vec3> targets;
  Vec3 muzzle;
  size_t next = 0;
  bool allHits = true;
  int hits = 0;

  void Fire() {
    at_ = muzzle;
    travelled_ = 0;
    heading_ = (targets[next++ % targets.size()] - muzzle).Normalized();
  }

 protected:
  void OnPhysicsStep() override {
    const float stretch = kSpeed * time().DeltaTime();
    if (allHits) {
      hits += static_cast<int>(Physics::RaycastAll(scene(), at_, heading_, stretch).size());
    } else {
      RaycastHit hit;
      hits += Physics::Raycast(scene(), at_, heading_, &hit, stretch) ? 1 : 0;
    }
    at_ += heading_ * stretch;
    travelled_ += stretch;
    if (travelled_ > kReach) Fire();
  }

 private:
  Vec3 at_, heading_;
  float travelled_ = 0;
};

struct Level {
  Engine engine{std::make_unique<ManualClock>(kStep)};
  PhysicsSystem physics{engine};
  Scene& scene = engine.NewScene("Ridge");
  Random random{42};
  TerrainCollider* terrain = nullptr;
  std::vector<Walker*> walkers;
  std::vector<ZoneCounter*> zones;
  std::vector<BulletRay*> bullets;
  std::vector<Vec3> targets;  // chest heights of animals, where the shots go
  Vec3 hunter;

  Level() {
    SceneObject* ground = scene.CreateObject("Terrain");
    terrain = ground->AddComponent<TerrainCollider>();
    auto* field = ground->AddComponent<HeightField>();
    field->resolution = kTerrainResolution;
    field->size = {kTerrainSize, 60, kTerrainSize};
    for (int z = 0; z < kTerrainResolution; ++z)
      for (int x = 0; x < kTerrainResolution; ++x) {
        const float fx = static_cast<float>(x), fz = static_cast<float>(z);
        field->heights.push_back(0.5f + 0.2f * std::sin(fx * 0.05f) * std::cos(fz * 0.04f) +
                                 0.05f * std::sin(fx * 0.31f + fz * 0.17f));
      }

    SceneObject* forest = scene.CreateObject("Trees");
    for (int i = 0; i < kTrees; ++i) {
      const float x = random.Range(20.0f, kTerrainSize - 20), z = random.Range(20.0f, 980.0f);
      SceneObject* tree = scene.CreateObject("Tree", &forest->transform());
      tree->transform().SetPosition({x, terrain->HeightAt(x, z) + 4, z});
      tree->AddComponent<BoxCollider>()->size = {0.6f, 8, 0.6f};
    }

    for (int i = 0; i < kZones; ++i) {
      SceneObject* zone = scene.CreateObject("Zone");
      const float x = random.Range(kRangeLow, kRangeHigh), z = random.Range(kRangeLow, kRangeHigh);
      zone->transform().SetPosition({x, terrain->HeightAt(x, z), z});
      auto* box = zone->AddComponent<BoxCollider>();
      box->size = {20, 10, 20};
      box->isTrigger = true;
      zones.push_back(
          static_cast<ZoneCounter*>(zone->AddComponent(std::make_unique<ZoneCounter>())));
    }

    for (int i = 0; i < kAnimals; ++i) AddAnimal();
    hunter = {500, terrain->HeightAt(500, 300) + 1.7f, 300};
    for (Walker* w : walkers) targets.push_back(w->transform().position() + Vec3{0, 1.2f, 0});
    for (int i = 0; i < kBullets; ++i) {
      auto* b = static_cast<BulletRay*>(
          scene.CreateObject("Bullet")->AddComponent(std::make_unique<BulletRay>()));
      b->muzzle = hunter + Vec3{static_cast<float>(i) * 0.1f, 0, 0};
      b->targets = targets;
      b->next = static_cast<size_t>(i) * 7;
      b->Fire();
      bullets.push_back(b);
    }
    engine.RunFrame();
  }

  void AddAnimal() {
    SceneObject* deer = scene.CreateObject("Deer");
    auto* walker = static_cast<Walker*>(deer->AddComponent(std::make_unique<Walker>()));
    walker->ground = terrain;
    walker->centre = {random.Range(kRangeLow, kRangeHigh), 0, random.Range(kRangeLow, kRangeHigh)};
    walker->radius = random.Range(5.0f, 30.0f);
    walker->phase = random.Range(0.0f, 6.28f);
    walker->Advance(0);
    deer->AddComponent<Rigidbody>()->isKinematic = true;
    Transform* root = &deer->transform();
    auto zone = [&](const char* name, const Vec3& local) {
      SceneObject* part = scene.CreateObject(name, root);
      part->transform().SetLocalPosition(local);
      return part;
    };
    zone("Head", {0, 1.6f, 0.9f})->AddComponent<SphereCollider>()->radius = 0.2f;
    auto* neck = zone("Neck", {0, 1.35f, 0.6f})->AddComponent<CapsuleCollider>();
    neck->radius = 0.12f;
    neck->height = 0.6f;
    neck->direction = 2;
    zone("Body", {0, 1.1f, 0})->AddComponent<BoxCollider>()->size = {0.5f, 0.6f, 1.3f};
    zone("FrontLegs", {0, 0.45f, 0.5f})->AddComponent<BoxCollider>()->size = {0.4f, 0.9f, 0.15f};
    auto* hind = zone("HindLegs", {0, 0.45f, -0.5f})->AddComponent<CapsuleCollider>();
    hind->radius = 0.1f;
    hind->height = 0.9f;
    walkers.push_back(walker);
  }

  void SetBullets(bool on, bool allHits) {
    for (BulletRay* b : bullets) {
      b->SetEnabled(on);
      b->allHits = allHits;
    }
  }
};

// One physics tick: the world syncs 1000 moved zones, steps and delivers the zones' events.
void BM_PhysicsTick(benchmark::State& state) {
  Level level;
  level.SetBullets(false, false);
  for (auto _ : state) {
    state.PauseTiming();
    for (Walker* w : level.walkers) w->Advance(kStep);
    state.ResumeTiming();
    level.physics.StepPhysics(level.engine, kStep);
  }
  int enters = 0, stays = 0;
  for (const ZoneCounter* z : level.zones) {
    enters += z->enters;
    stays += z->stays;
  }
  const double ticks = static_cast<double>(state.iterations());
  state.counters["enters/tick"] = static_cast<double>(enters) / ticks;
  state.counters["stays/tick"] = static_cast<double>(stays) / ticks;
}
BENCHMARK(BM_PhysicsTick)->Unit(benchmark::kMicrosecond);

// Checking every collider of the level for moves when nothing moved: the floor of every sync.
void BM_SyncNothingMoved(benchmark::State& state) {
  Level level;
  for (auto _ : state) Physics::SyncTransforms(level.scene);
}
BENCHMARK(BM_SyncNothingMoved)->Unit(benchmark::kMicrosecond);

// A whole gameplay frame of one physics step: the walkers' hooks, the bullets' rays, the step
// and its events, and the loop around them.
void BM_GameplayFrame(benchmark::State& state) {
  Level level;
  level.SetBullets(true, state.range(0) != 0);
  for (auto _ : state) level.engine.RunFrame();
  int hits = 0;
  for (const BulletRay* b : level.bullets) hits += b->hits;
  state.counters["hits/ray"] =
      static_cast<double>(hits) / static_cast<double>(state.iterations() * kBullets);
}
BENCHMARK(BM_GameplayFrame)->ArgName("allHits")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Shots from the hunter at the animals, the whole way up to 1 km in one ray.
void RayBench(benchmark::State& state, bool all) {
  Level level;
  level.SetBullets(false, false);
  size_t i = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    const Vec3 aim = level.targets[i++ % level.targets.size()] - level.hunter;
    if (all) {
      hits +=
          static_cast<int64_t>(Physics::RaycastAll(level.scene, level.hunter, aim, 1000).size());
    } else {
      RaycastHit hit;
      hits += Physics::Raycast(level.scene, level.hunter, aim, &hit, 1000) ? 1 : 0;
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hits/ray"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_RaycastClosest(benchmark::State& state) {
  RayBench(state, false);
}
BENCHMARK(BM_RaycastClosest);

void BM_RaycastAll(benchmark::State& state) {
  RayBench(state, true);
}
BENCHMARK(BM_RaycastAll);

// One 16 m stretch of a bullet's flight among the animals, all hits.
void BM_RaycastAllBulletStretch(benchmark::State& state) {
  Level level;
  level.SetBullets(false, false);
  size_t i = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    const Vec3 target = level.targets[i++ % level.targets.size()];
    const Vec3 heading = (target - level.hunter).Normalized();
    hits += static_cast<int64_t>(
        Physics::RaycastAll(level.scene, target - heading * 8, heading, 16).size());
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hits/ray"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastAllBulletStretch);

// The worst case: grazing the terrain from one edge of the map to the other.
void BM_RaycastAcrossTheMap(benchmark::State& state) {
  Level level;
  level.SetBullets(false, false);
  float x = 0;
  for (auto _ : state) {
    x = x > 990 ? 10 : x + 7.3f;
    const Vec3 from{x, level.terrain->HeightAt(x, 1) + 2, 1};
    RaycastHit hit;
    benchmark::DoNotOptimize(
        Physics::Raycast(level.scene, from, {0.01f, -0.001f, 1}, &hit, 1400, kAllLayers));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaycastAcrossTheMap);

}  // namespace
