#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace platform {
namespace {
// Physics steps left in the accumulator are compared with a little slack, so that a frame of
// exactly one step runs exactly one.
constexpr double kStepSlack = 1e-9;
// A frame never runs more steps than this; after a long hitch the world falls behind instead
// of spiralling.
constexpr int kMaxStepsPerFrame = 50;
}  // namespace

Engine::Engine(std::unique_ptr<Clock> clock)
    : clock_(std::move(clock)),
      sequences_(time_),
      scene_(std::make_unique<Scene>(*this, "Empty")) {}

Engine::~Engine() {
  // Hooks of the last scene still reach the engine while they run.
  if (scene_) scene_->DestroyObjects(false);
  scene_.reset();
}

void Engine::RemoveSystem(EngineSystem* system) {
  // A system may leave while the systems are being walked; its slot empties now and the list
  // closes up afterwards.
  for (EngineSystem*& s : systems_)
    if (s == system) s = nullptr;
  if (walkingSystems_ == 0) std::erase(systems_, nullptr);
}

template <class Fn>
void Engine::ForSystems(Fn fn) {
  // By index: a system made during a step (a first tween, a first physics world) is appended.
  ++walkingSystems_;
  for (size_t i = 0; i < systems_.size(); ++i)
    if (EngineSystem* s = systems_[i]) fn(*s);
  if (--walkingSystems_ == 0) std::erase(systems_, nullptr);
}

Scene& Engine::NewScene(std::string name, int buildIndex) {
  SwapScene(std::make_unique<Scene>(*this, std::move(name), buildIndex));
  return *scene_;
}

bool Engine::LoadScene(int buildIndex, std::string* error) {
  std::string why;
  if (!sceneSource_) why = "no scene files are set up";
  auto next = std::make_unique<Scene>(*this, "Scene " + std::to_string(buildIndex), buildIndex);
  next->BeginLoading();
  if (why.empty() && !sceneSource_(buildIndex, *next, &why) && why.empty())
    why = "the scene could not be built";
  if (!why.empty()) {
    Log::Line("Cannot load scene " + std::to_string(buildIndex) + ": " + why);
    if (error) *error = why;
    return false;
  }
  SwapScene(std::move(next));
  return true;
}

void Engine::SwapScene(std::unique_ptr<Scene> next) {
  ForSystems([&](EngineSystem& s) { s.SceneChanging(*this, *scene_); });
  std::vector<std::unique_ptr<SceneObject>> survivors = scene_->ReleaseSurvivors();
  scene_->DestroyObjects(false);
  scene_ = std::move(next);
  for (auto& o : survivors) scene_->Adopt(std::move(o));
  if (scene_->loading()) scene_->FinishLoading();
}

void Engine::AdvanceTime() {
  const double now = clock_->FrameStart();
  const double real = std::max(0.0, now - lastClock_);
  lastClock_ = now;
  time_.realTime_ = now;
  time_.realDelta_ = static_cast<float>(real);
  const double scale = time_.Held() ? 0.0 : static_cast<double>(time_.timeScale_);
  const double scaled = std::min(real, static_cast<double>(Time::kMaxFrameDelta)) * scale;
  time_.deltaTime_ = static_cast<float>(scaled);
  time_.scaledTime_ += scaled;
  time_.accumulator_ += scaled;
  ++time_.frameCount_;
}

void Engine::RunFrame() {
  AdvanceTime();
  ForSystems([&](EngineSystem& s) { s.PollInput(*this); });
  scene_->RunFirstFrameHooks();

  int steps = 0;
  while (time_.accumulator_ + kStepSlack >= time_.fixedStep_) {
    const double step = time_.fixedStep_;
    time_.accumulator_ -= step;
    if (++steps > kMaxStepsPerFrame) {
      time_.accumulator_ = 0;
      break;
    }
    time_.fixedTime_ += step;
    time_.inPhysicsStep_ = true;
    scene_->RunPhysicsStepHooks();
    ForSystems([&](EngineSystem& s) { s.StepPhysics(*this, static_cast<float>(step)); });
    sequences_.ResumePhysicsWaits();
    time_.inPhysicsStep_ = false;
  }
  if (time_.accumulator_ < 0) time_.accumulator_ = 0;

  scene_->RunFirstFrameHooks();
  scene_->RunFrameHooks();
  sequences_.ResumeFrameWaits();
  sequences_.RunDueCalls();
  scene_->RunLateFrameHooks();
  ForSystems([&](EngineSystem& s) { s.UpdateViews(*this); });
  ForSystems([&](EngineSystem& s) { s.Draw(*this); });
  scene_->RunGuiHooks();
  ForSystems([&](EngineSystem& s) { s.EndFrame(*this); });
  sequences_.ResumeEndOfFrame();
  scene_->ProcessDestruction(false);

  if (requestedScene_ >= 0) {
    const int index = requestedScene_;
    requestedScene_ = -1;
    LoadScene(index);
  }
}

void Engine::RunFrames(int count) {
  for (int i = 0; i < count && !quitRequested_; ++i) RunFrame();
}

void Engine::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  scene_->RunAppQuitHooks();
}

}  // namespace platform
