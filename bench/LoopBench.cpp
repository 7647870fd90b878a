// The cost of the loop itself: per-frame hooks of many objects, and many waiting sequences.

#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"

namespace {

// Measures the engine's frame loop under two loads: objects whose OnFrame hook does one small
// addition, and objects whose coroutine waits for the next frame. Each benchmark fills a fresh
// scene, runs one untimed frame, then times single frames.
class Spinner : public platform::Component {
 public:
  float angle = 0;
  void OnFrame() override { angle += time().DeltaTime(); }
};

class Sleeper : public platform::Component {
 public:
  int wakes = 0;
  // Has no exit, so every sequence is still waiting when the next timed frame begins.
  platform::Sequence Nap() {
    for (;;) {
      co_await platform::NextFrame();
      ++wakes;
    }
  }
};

void BM_FrameWithPerFrameHooks(benchmark::State& state) {
  platform::Engine engine;
  platform::Scene& scene = engine.NewScene("Bench");
  for (int i = 0; i < state.range(0); ++i)
    scene.CreateObject("Spinner " + std::to_string(i))->AddComponent(std::make_unique<Spinner>());
  engine.RunFrame();
  for (auto _ : state) engine.RunFrame();
  // Counts one item per object and frame: 100 frames of 10000 objects give 1000000 items.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithPerFrameHooks)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameResumingSequences(benchmark::State& state) {
  platform::Engine engine;
  platform::Scene& scene = engine.NewScene("Bench");
  for (int i = 0; i < state.range(0); ++i) {
    auto* s = static_cast<Sleeper*>(
        scene.CreateObject("Sleeper")->AddComponent(std::make_unique<Sleeper>()));
    s->StartSequence(s->Nap(), "Nap");
  }
  engine.RunFrame();
  for (auto _ : state) engine.RunFrame();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameResumingSequences)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
