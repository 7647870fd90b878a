// Drawing the real hunting levels in a 1280x720 window (run under xvfb-run on machines without a
// screen): the gameplay scene loaded from its file, a level open with its targets, every tree,
// rock and herd of the landscape, the HUD. The view turns slowly, as a player looking around.
// Reports frames per second, what was drawn, and the renderer's quality.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/bench
//       --benchmark_filter=LevelRender   (on one line)
//   SNIPER_QUALITY=low ... the low-quality setting (no sun shadows)

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "frontend/MainMenuController.h"
#include "level/GameManager.h"
#include "level/PrefsKeys.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/Window.h"
#include "platform/scene/SceneFiles.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"

namespace {

using namespace platform;

// `file` of the content folder at jungle level `level`, looking around from its stand.
void DrawLevel(benchmark::State& state, const char* file, int level) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no DISPLAY: run under xvfb-run -a -s \"-screen 0 1280x720x24\"");
    return;
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  if (const char* q = std::getenv("SNIPER_QUALITY")) {
    RenderQuality quality;
    if (!ParseRenderQuality(q, &quality)) {
      state.SkipWithError("SNIPER_QUALITY is low or high");
      return;
    }
    LimitRenderQuality(quality);
  }
  Engine engine;
  InputSystem input(engine);
  PhysicsSystem physics(engine);
  std::string error;
  std::unique_ptr<Window> window = Window::Open(engine, {}, &error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("sniper-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::unique_ptr<PrefsStore> store = PrefsStore::Open((dir / "prefs.sqlite").string());
  store->SetInt(PrefsKeys::CurrentSceneOne, level);
  engine.SetPrefs(store.get());
  MainMenuController::modeType = static_cast<int>(GameManager::LevelType::JungleMode);
  const SceneFiles files(SNIPER_CONTENT_DIR);
  Scene& scene = engine.NewScene("gameplay", 1);
  if (!files.LoadFile(files.contentDir() + "/" + file, scene, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine.RunFrame();
  if (Button* close = Button::FindByName(scene, "HowToPlayOff")) close->Click();
  engine.RunFrames(30);
  const std::vector<SceneObject*> cameras = scene.FindObjectsWithTag("MainCamera");
  Transform* view = cameras.empty() ? nullptr : &cameras.front()->transform();
  for (auto _ : state) {
    if (view) view->Rotate({0, 0.2f, 0});
    engine.RunFrame();
  }
  const ViewDrawList::Stats& s = window->lastSceneStats();
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["instances"] = s.instances;
  state.counters["triangles"] = static_cast<double>(s.triangles);
  state.counters["draw_calls"] = window->renderer().frameStats().drawCalls;
  state.counters["shadows"] = CurrentRenderQuality().shadows ? 1 : 0;
  engine.SetPrefs(nullptr);
  store.reset();
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

void BM_LevelRenderValley(benchmark::State& state) {
  DrawLevel(state, "scenes/valley.json", static_cast<int>(state.range(0)));
}
BENCHMARK(BM_LevelRenderValley)
    ->Arg(1)
    ->Arg(22)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(300);

void BM_LevelRenderCanyon(benchmark::State& state) {
  DrawLevel(state, "scenes/canyon.json", static_cast<int>(state.range(0)));
}
BENCHMARK(BM_LevelRenderCanyon)
    ->Arg(1)
    ->Arg(22)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(300);

}  // namespace
