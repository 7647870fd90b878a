// Loading a big level: 5 000 objects in groups nested three deep, each with a component of a
// few fields and a reference to its parent. Target: under 50 ms for the whole load. Then the
// shipped gameplay scenes, height fields and all.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneFiles.h"

namespace {

class BenchSceneProp : public platform::Component {
  SNIPER_COMPONENT(BenchSceneProp)
 public:
  int health = 0;
  float speed = 0;
  std::string label;
  platform::Vec3 offset;
  platform::Color tint;
  platform::Ref<platform::SceneObject> owner;
};

SNIPER_COMPONENT_TYPE(BenchSceneProp, platform::Component) {
  SNIPER_FIELD(health);
  SNIPER_FIELD(speed);
  SNIPER_FIELD(label);
  SNIPER_FIELD(offset);
  SNIPER_FIELD(tint);
  SNIPER_FIELD(owner);
}

constexpr int kObjects = 5000;

void AppendObject(std::string& out, const std::string& name, const std::string& parentPath, int n) {
  out += "{\"name\": \"" + name + "\", \"position\": [" + std::to_string(n % 97) + ", 0.5, " +
         std::to_string(n % 13) + "], \"rotation\": [0, " + std::to_string(n % 360) +
         ", 0], \"components\": [{\"type\": \"BenchSceneProp\", \"health\": " + std::to_string(n) +
         ", \"speed\": 1.25, \"label\": \"prop " + std::to_string(n) +
         "\", \"offset\": [1, 2, 3], \"tint\": [0.2, 0.4, 0.6, 1]" +
         (parentPath.empty() ? std::string() : ", \"owner\": \"@" + parentPath + "\"") + "}]";
}

// Groups of 1 + 4 + 16 objects until there are kObjects.
std::string BigScene(int* count) {
  std::string text = "{\"name\": \"Big\", \"objects\": [\n";
  int n = 0;
  for (int g = 0; n < kObjects; ++g) {
    const std::string group = "/Group " + std::to_string(g);
    if (g) text += ",\n";
    AppendObject(text, "Group " + std::to_string(g), "", n++);
    text += ", \"children\": [";
    for (int i = 0; i < 4 && n < kObjects; ++i) {
      const std::string item = group + "/Item " + std::to_string(i);
      if (i) text += ", ";
      AppendObject(text, "Item " + std::to_string(i), group, n++);
      text += ", \"children\": [";
      for (int k = 0; k < 4 && n < kObjects; ++k) {
        if (k) text += ", ";
        AppendObject(text, "Leaf " + std::to_string(k), item, n++);
        text += "}";
      }
      text += "]}";
    }
    text += "]}";
  }
  text += "\n]}\n";
  *count = n;
  return text;
}

// Times `load` into a fresh scene per iteration; FinishLoading (the components' creation hooks)
// is not timed. Returns the objects of the last load, -1 when a load failed.
template <class Load>
int TimeLoads(benchmark::State& state, const Load& load) {
  platform::Engine engine;
  int objects = -1;
  for (auto _ : state) {
    state.PauseTiming();
    platform::Scene& scene = engine.NewScene("bench");
    scene.BeginLoading();
    state.ResumeTiming();
    std::string error;
    if (!load(scene, &error)) {
      state.SkipWithError(error.c_str());
      return -1;
    }
    state.PauseTiming();
    objects = static_cast<int>(scene.ObjectCount());
    scene.FinishLoading();
    state.ResumeTiming();
  }
  return objects;
}

void BM_LoadSceneText5000(benchmark::State& state) {
  int count = 0;
  const std::string text = BigScene(&count);
  const platform::SceneFiles files;
  const int objects = TimeLoads(state, [&](platform::Scene& scene, std::string* error) {
    return files.LoadText(text, "bench.json", scene, error);
  });
  if (objects >= 0 && objects != count) state.SkipWithError("objects missing");
  state.counters["objects"] = count;
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadSceneText5000)->Unit(benchmark::kMillisecond);

// The shipped gameplay scenes by build index, read from their files, checked and built.
void BM_LoadGameplayScene(benchmark::State& state) {
  const platform::SceneFiles files;
  const int buildIndex = static_cast<int>(state.range(0));
  state.counters["objects"] = TimeLoads(state, [&](platform::Scene& scene, std::string* error) {
    return files.LoadScene(buildIndex, scene, error);
  });
}
BENCHMARK(BM_LoadGameplayScene)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
