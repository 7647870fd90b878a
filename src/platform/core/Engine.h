#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SequenceScheduler.h"
#include "platform/core/Time.h"

namespace platform {

class PrefsStore;
class Analytics;
class AudioBackend;
class ScreenshotService;
class WebLinks;
class Input;

/// A part of the engine that takes its turn in the frame (input, physics world, drawing).
/// Every step has an empty default.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void PollInput(Engine&) {}
  /// Steps the world by `step` seconds and delivers its trigger and collision events.
  virtual void StepPhysics(Engine&, float /*step*/) {}
  /// After the late hooks: camera and view updates.
  virtual void UpdateViews(Engine&) {}
  /// Draws the scene's cameras and the interface; the GUI pass follows.
  virtual void Draw(Engine&) {}
  /// After the GUI pass: present the frame, take screenshots.
  virtual void EndFrame(Engine&) {}
  /// The current scene is about to be replaced by another.
  virtual void SceneChanging(Engine&, Scene& /*old*/) {}
};

/// Builds the scene of a build index into an empty scene that is loading. Returns false and
/// says why in `error` (file, object path, field) when the scene cannot be built.
using SceneSource = std::function<bool(int buildIndex, Scene& into, std::string* error)>;

/// The loop: time, sequences, the current scene and the systems, one frame at a time.
class Engine {
 public:
  explicit Engine(std::unique_ptr<Clock> clock = std::make_unique<ManualClock>());
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  SequenceScheduler& sequences() { return sequences_; }
  Scene& scene() { return *scene_; }
  Clock& clock() { return *clock_; }

  /// Runs one frame in the loop's order.
  void RunFrame();
  void RunFrames(int count);

  /// Replaces the current scene by an empty one (tests and code-built scenes).
  Scene& NewScene(std::string name = "Untitled", int buildIndex = -1);
  void SetSceneSource(SceneSource source) { sceneSource_ = std::move(source); }
  /// Loads the scene of `buildIndex` at the end of this frame.
  void RequestLoadScene(int buildIndex) { requestedScene_ = buildIndex; }
  bool sceneLoadRequested() const { return requestedScene_ >= 0; }
  /// Loads the scene of `buildIndex` now (outside a frame: at start-up). On failure the
  /// current scene stays, the error is logged and returned.
  bool LoadScene(int buildIndex, std::string* error = nullptr);

  void AddSystem(EngineSystem* system) { systems_.push_back(system); }
  void RemoveSystem(EngineSystem* system);

  /// Asks the program to end after this frame; app-quit hooks run then.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  /// Runs the app-quit hooks of the current scene (once).
  void Shutdown();

  /// An engine-wide part of a platform system (the GUI pass): made on first use from the
  /// engine, gone with it.
  template <class T>
  T& Extension() {
    auto it = extensions_.find(std::type_index(typeid(T)));
    if (it == extensions_.end())
      it = extensions_.emplace(std::type_index(typeid(T)), std::make_shared<T>(*this)).first;
    return *static_cast<T*>(it->second.get());
  }

  PrefsStore* prefs() const { return prefs_; }
  void SetPrefs(PrefsStore* prefs) { prefs_ = prefs; }
  /// The seed of this run; the game's random draws start from it.
  uint64_t seed() const { return seed_; }
  /// Restarts the random source from `seed`.
  void SetSeed(uint64_t seed) {
    seed_ = seed;
    random_.Reseed(seed);
  }
  Random& random() { return random_; }

  // Services the program sets up; each may be missing (null) in small tests.
  Analytics* analytics() const { return analytics_; }
  void SetAnalytics(Analytics* analytics) { analytics_ = analytics; }
  AudioBackend* audio() const { return audio_; }
  void SetAudio(AudioBackend* audio) { audio_ = audio; }
  ScreenshotService* screenshots() const { return screenshots_; }
  void SetScreenshots(ScreenshotService* screenshots) { screenshots_ = screenshots; }
  WebLinks* webLinks() const { return webLinks_; }
  void SetWebLinks(WebLinks* links) { webLinks_ = links; }
  Input* input() const { return input_; }
  void SetInput(Input* input) { input_ = input; }
  const std::string& dataDirectory() const { return dataDirectory_; }
  void SetDataDirectory(std::string dir) { dataDirectory_ = std::move(dir); }

 private:
  void AdvanceTime();
  template <class Fn>
  void ForSystems(Fn fn);
  void SwapScene(std::unique_ptr<Scene> next);

  std::unique_ptr<Clock> clock_;
  Time time_;
  SequenceScheduler sequences_;
  std::unique_ptr<Scene> scene_;
  SceneSource sceneSource_;
  std::vector<EngineSystem*> systems_;
  int walkingSystems_ = 0;
  int requestedScene_ = -1;
  bool quitRequested_ = false;
  bool shutDown_ = false;
  double lastClock_ = 0;
  PrefsStore* prefs_ = nullptr;
  std::string dataDirectory_;
  uint64_t seed_ = 1;
  Random random_{1};
  Analytics* analytics_ = nullptr;
  AudioBackend* audio_ = nullptr;
  ScreenshotService* screenshots_ = nullptr;
  WebLinks* webLinks_ = nullptr;
  Input* input_ = nullptr;
  std::unordered_map<std::type_index, std::shared_ptr<void>> extensions_;
};

}  // namespace platform
