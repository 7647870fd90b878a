// The game's own levels, set up as the program sets them up: a gameplay frame of the busiest
// level, a frame with a shot and the bullet view, the frame against the number of animals and
// of inactive level groups, a level restart, and the same drawn in a window (under Xvfb).
// bench/README.md has the commands.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "frontend/MainMenuController.h"
#include "level/PrefsKeys.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Window.h"
#include "platform/scene/SceneFiles.h"
#include "platform/services/Analytics.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/UiRenderer.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

const char* const kModes[] = {"jungle", "safari", "challenge", "freeroam", "pro"};

struct Level {
  int mode = 0;  // index into kModes, as MainMenuController::modeType counts them
  int level = 1;
  int scene = 1;
  std::string Name() const {
    return std::string(kModes[mode]) + " " + std::to_string(level) + " scene " +
           std::to_string(scene);
  }
};

bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

// One run of the game on a level, headless or in a window, with an optional input script.
class Hunt {
 public:
  Hunt(const Level& level, const std::string& script, int width = 0, int height = 0) {
    static int counter = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("sniper-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir_);
    Log::SetQuiet(true);
    prefs_ = PrefsStore::Open((dir_ / "prefs.sqlite").string());
    analytics_ = std::make_unique<LocalAnalytics>(dir_.string());
    audio_.SetRecording(false);
    const bool windowed = width > 0;
    std::unique_ptr<platform::Clock> clock;
    if (windowed)
      clock = std::make_unique<RealClock>();
    else
      clock = std::make_unique<ManualClock>(1.0 / 60);
    engine_ = std::make_unique<Engine>(std::move(clock));
    engine_->SetPrefs(prefs_.get());
    engine_->SetAnalytics(analytics_.get());
    engine_->SetAudio(&audio_);
    engine_->SetDataDirectory(dir_.string());
    input_ = std::make_unique<InputSystem>(*engine_);
    physics_ = std::make_unique<PhysicsSystem>(*engine_);
    if (windowed) {
      WindowOptions options;
      options.width = width;
      options.height = height;
      std::string why;
      window_ = Window::Open(*engine_, options, &why);
      if (!window_) {
        error_ = "no window: " + why;
        return;
      }
      ui_ = std::make_unique<UiRenderer>(*engine_);
    }
    if (!script.empty()) {
      InputScript parsed;
      std::string why;
      if (!InputScript::Parse(script, "bench.jsonl", &parsed, &why)) {
        error_ = why;
        return;
      }
      player_ = std::make_unique<InputScriptPlayer>(*engine_, std::move(parsed));
    }
    router_ = std::make_unique<PointerRouter>(*engine_);
    engine_->SetSceneSource(files_.Source());
    MainMenuController::modeType = level.mode;
    prefs_->SetInt(PrefsKeys::CurrentSceneOne, level.level);
    std::string why;
    if (!engine_->LoadScene(level.scene, &why)) error_ = level.Name() + ": " + why;
  }
  ~Hunt() {
    router_.reset();
    player_.reset();
    ui_.reset();
    window_.reset();
    physics_.reset();
    input_.reset();
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    Log::SetQuiet(false);
  }

  const std::string& error() const { return error_; }
  Engine& engine() { return *engine_; }
  Scene& scene() { return engine_->scene(); }
  // Real seconds of one frame; its processor seconds go to `cpu` (a loaded machine shows in
  // the first, hardly in the second).
  double RunFrameTimed(std::vector<double>* cpu = nullptr) {
    const double cpuStart = ThreadSeconds();
    const auto start = Clock::now();
    engine_->RunFrame();
    const double real = std::chrono::duration<double>(Clock::now() - start).count();
    if (cpu) cpu->push_back(ThreadSeconds() - cpuStart);
    return real;
  }
  static double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }

 private:
  std::filesystem::path dir_;
  std::string error_;
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<LocalAnalytics> analytics_;
  NullAudioBackend audio_;
  SceneFiles files_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<InputSystem> input_;
  std::unique_ptr<PhysicsSystem> physics_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<UiRenderer> ui_;
  std::unique_ptr<InputScriptPlayer> player_;
  std::unique_ptr<PointerRouter> router_;
};

constexpr char kClosePanel[] = R"({"at": 0.5, "tap": "HowToPlayOff"})"
                               "\n";
constexpr char kShot[] = R"({"at": 0.5, "tap": "HowToPlayOff"})"
                         "\n"
                         R"({"at": 1.5, "aim_tag": "Animal"})"
                         "\n"
                         R"({"at": 2.0, "tap": "Fire"})"
                         "\n";

// Active components of the level after its panel is closed.
size_t ActiveComponents(Scene& scene) {
  size_t n = 0;
  for (SceneObject* o : scene.Objects())
    if (o->activeInHierarchy())
      for (const auto& c : o->components()) n += c->IsActiveAndEnabled() ? 1 : 0;
  return n;
}

// The level with the most active components of all modes and both landscapes.
const Level& Busiest() {
  static const Level busiest = [] {
    Level best;
    size_t most = 0;
    for (int mode : {0, 1, 2, 4})
      for (int level = 1; level <= 22; ++level)
        for (int scene = 1; scene <= 2; ++scene) {
          Hunt hunt({mode, level, scene}, kClosePanel);
          if (!hunt.error().empty()) continue;
          hunt.engine().RunFrames(60);
          const size_t n = ActiveComponents(hunt.scene());
          if (n > most) {
            most = n;
            best = {mode, level, scene};
          }
        }
    return best;
  }();
  return busiest;
}

// Average, median, 99th percentile and worst of `frames` (seconds) as counters in ms, named
// with `prefix`.
void Report(benchmark::State& state, std::vector<double> frames, const std::string& prefix = "") {
  if (frames.empty()) return;
  std::sort(frames.begin(), frames.end());
  double sum = 0;
  for (double f : frames) sum += f;
  const auto at = [&](double q) {
    return frames[std::min(frames.size() - 1, static_cast<size_t>(q * frames.size()))];
  };
  state.counters[prefix + "avg_ms"] = sum / static_cast<double>(frames.size()) * 1e3;
  state.counters[prefix + "p50_ms"] = at(0.5) * 1e3;
  state.counters[prefix + "p99_ms"] = at(0.99) * 1e3;
  state.counters[prefix + "max_ms"] = frames.back() * 1e3;
}

// One frame per iteration, reported in real and processor time; returns the real times.
std::vector<double> TimeFrames(benchmark::State& state, Hunt& hunt) {
  std::vector<double> frames, cpu;
  for (auto _ : state) {
    const double t = hunt.RunFrameTimed(&cpu);
    state.SetIterationTime(t);
    frames.push_back(t);
  }
  Report(state, frames);
  Report(state, cpu, "cpu_");
  return frames;
}

// The busiest level in play (panel closed, nobody shooting), headless.
void BM_BusiestLevelFrame(benchmark::State& state) {
  const Level& level = Busiest();
  Hunt hunt(level, kClosePanel);
  if (!hunt.error().empty()) return state.SkipWithError(hunt.error().c_str());
  hunt.engine().RunFrames(120);
  TimeFrames(state, hunt);
  state.SetLabel(level.Name() + ", " + std::to_string(ActiveComponents(hunt.scene())) +
                 " active components");
}
BENCHMARK(BM_BusiestLevelFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(6000);

// A shot at the nearest animal of the busiest level and the ten seconds after: the bullet, the
// bullet view in slow motion, the hit. max_ms is the dearest frame, the shot's.
void BM_BusiestLevelShot(benchmark::State& state) {
  const Level& level = Busiest();
  std::vector<double> frames, cpu, shotFrames;
  for (auto _ : state) {
    Hunt hunt(level, kShot);
    if (!hunt.error().empty()) return state.SkipWithError(hunt.error().c_str());
    hunt.engine().RunFrames(110);  // up to just before the trigger, at 2 s
    double total = 0;
    for (int i = 0; i < 600; ++i) {
      const double t = hunt.RunFrameTimed(&cpu);
      total += t;
      frames.push_back(t);
      if (i < 120) shotFrames.push_back(cpu.back());
    }
    state.SetIterationTime(total);
  }
  Report(state, frames);
  Report(state, cpu, "cpu_");
  std::sort(shotFrames.begin(), shotFrames.end());
  if (!shotFrames.empty()) state.counters["cpu_shot_max_ms"] = shotFrames.back() * 1e3;
  state.SetLabel(level.Name());
}
BENCHMARK(BM_BusiestLevelShot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Jungle level 1 with its animals copied up to `animals` and `groups` more inactive copies of
// a level group: the frame should grow with the first and not at all with the second.
void BM_FrameByAnimalsAndInactiveGroups(benchmark::State& state) {
  const int animals = static_cast<int>(state.range(0));
  const int groups = static_cast<int>(state.range(1));
  Hunt hunt({0, 1, 1}, kClosePanel);
  if (!hunt.error().empty()) return state.SkipWithError(hunt.error().c_str());
  hunt.engine().RunFrames(60);
  Scene& scene = hunt.scene();
  const std::vector<SceneObject*> herd = scene.FindObjectsWithTag("Animals");
  if (herd.empty() || static_cast<int>(herd.size()) > animals)
    return state.SkipWithError("the level's herd does not fit the count");
  Random random(5);
  for (int i = static_cast<int>(herd.size()); i < animals; ++i) {
    const SceneObject& original = *herd[static_cast<size_t>(i) % herd.size()];
    const Vec3 at = original.transform().position() +
                    Vec3{random.Range(-40.0f, 40.0f), 0, random.Range(-40.0f, 40.0f)};
    scene.Instantiate(original, at, original.transform().rotation(), original.transform().parent());
  }
  SceneObject* idle = nullptr;
  for (SceneObject* root : scene.Roots())
    for (Transform* child : root->transform().children())
      if (!idle && !child->object().activeSelf() && child->object().name().starts_with("Level"))
        idle = &child->object();
  if (groups > 0 && !idle) return state.SkipWithError("no inactive level group");
  for (int i = 0; i < groups; ++i) scene.Instantiate(*idle, idle->transform().parent());
  hunt.engine().RunFrames(60);
  TimeFrames(state, hunt);
  state.counters["objects"] = static_cast<double>(scene.ObjectCount());
}
BENCHMARK(BM_FrameByAnimalsAndInactiveGroups)
    ->ArgNames({"animals", "groups"})
    ->ArgsProduct({{12, 48, 192, 768}, {0}})
    ->ArgsProduct({{12}, {4, 16}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

// A restart of the busiest level as the restart button asks for it: the frame that loads the
// scene again and the new scene's first frame. Headless (0) or in a 1280x720 window (1).
void BM_BusiestLevelRestart(benchmark::State& state) {
  const bool windowed = state.range(0) != 0;
  if (windowed && !HaveDisplay()) return state.SkipWithError("no DISPLAY (run under Xvfb)");
  const Level& level = Busiest();
  Hunt hunt(level, kClosePanel, windowed ? 1280 : 0, windowed ? 720 : 0);
  if (!hunt.error().empty()) return state.SkipWithError(hunt.error().c_str());
  hunt.engine().RunFrames(60);
  std::vector<double> restarts, cpu;
  for (auto _ : state) {
    hunt.engine().RequestLoadScene(level.scene);
    std::vector<double> both;
    const double t = hunt.RunFrameTimed(&both) + hunt.RunFrameTimed(&both);
    state.SetIterationTime(t);
    restarts.push_back(t);
    cpu.push_back(both[0] + both[1]);
    hunt.engine().RunFrames(3);
  }
  Report(state, restarts);
  Report(state, cpu, "cpu_");
  state.SetLabel(level.Name() + (windowed ? ", window" : ", headless"));
}
BENCHMARK(BM_BusiestLevelRestart)
    ->ArgName("window")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// The busiest level drawn in a window of the given size, panel closed; fps from real time.
void BM_BusiestLevelDrawn(benchmark::State& state) {
  if (!HaveDisplay()) return state.SkipWithError("no DISPLAY (run under Xvfb)");
  const Level& level = Busiest();
  Hunt hunt(level, kClosePanel, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!hunt.error().empty()) return state.SkipWithError(hunt.error().c_str());
  hunt.engine().RunFrames(90);
  const std::vector<double> frames = TimeFrames(state, hunt);
  double sum = 0;
  for (const double f : frames) sum += f;
  state.counters["fps"] = sum > 0 ? static_cast<double>(frames.size()) / sum : 0;
  state.SetLabel(level.Name());
}
BENCHMARK(BM_BusiestLevelDrawn)
    ->ArgNames({"width", "height"})
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

// A fresh window on the busiest level each time, as a start of the game makes it: opening it
// and loading the level (open_load_ms), then its first drawn frame (first_frame_ms), where
// whatever was left to the first use (shader variants, interface pictures) shows.
void BM_BusiestLevelFirstDrawnFrame(benchmark::State& state) {
  if (!HaveDisplay()) return state.SkipWithError("no DISPLAY (run under Xvfb)");
  const Level& level = Busiest();
  std::vector<double> opens, firsts;
  for (auto _ : state) {
    const auto start = Clock::now();
    Hunt hunt(level, kClosePanel, 1280, 720);
    if (!hunt.error().empty()) return state.SkipWithError(hunt.error().c_str());
    opens.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    firsts.push_back(hunt.RunFrameTimed());
    state.SetIterationTime(opens.back() + firsts.back());
  }
  Report(state, opens, "open_load_");
  Report(state, firsts, "first_frame_");
  state.SetLabel(level.Name());
}
BENCHMARK(BM_BusiestLevelFirstDrawnFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
