#pragma once

#include <cstdint>

namespace platform {

/// Game time as the loop keeps it: scaled time and its frame delta, real time and its
/// delta, the time scale, the fixed physics step and the frame count.
class Time {
 public:
  static constexpr float kDefaultFixedStep = 0.02f;
  /// A hitch of the real clock never advances scaled time by more than this in one frame.
  static constexpr float kMaxFrameDelta = 1.0f / 3.0f;

  /// Scaled time since start-up (inside a physics step: the time of that step).
  double ScaledTime() const { return inPhysicsStep_ ? fixedTime_ : scaledTime_; }
  /// Scaled time of this frame; inside a physics step, the fixed step.
  float DeltaTime() const { return inPhysicsStep_ ? fixedStep_ : deltaTime_; }
  double RealTime() const { return realTime_; }
  float RealDeltaTime() const { return realDelta_; }
  float TimeScale() const { return timeScale_; }
  /// 0 pauses scaled time; values below 1 are slow motion. Negative values count as 0.
  void SetTimeScale(float scale) { timeScale_ = scale > 0 ? scale : 0; }
  /// The game says it is paused (menus, result panels). Slow-motion controllers hold the time
  /// scale at 0 while this is set instead of easing it back.
  bool Paused() const { return paused_; }
  void SetPaused(bool paused) { paused_ = paused; }
  /// Something outside the game lies over it (a full-screen ad): scaled time stands still
  /// while anything holds it, and the time scale the game set rules again, untouched, once the
  /// last hold is let go. Holds nest.
  bool Held() const { return holds_ > 0; }
  void Hold() { ++holds_; }
  void Release() {
    if (holds_ > 0) --holds_;
  }
  float FixedStep() const { return fixedStep_; }
  void SetFixedStep(float step) { fixedStep_ = step > 1e-5f ? step : 1e-5f; }
  int64_t FrameCount() const { return frameCount_; }
  bool InPhysicsStep() const { return inPhysicsStep_; }

 private:
  friend class Engine;
  double scaledTime_ = 0;
  double fixedTime_ = 0;
  float deltaTime_ = 0;
  double realTime_ = 0;
  float realDelta_ = 0;
  float timeScale_ = 1;
  float fixedStep_ = kDefaultFixedStep;
  double accumulator_ = 0;
  int64_t frameCount_ = 0;
  bool inPhysicsStep_ = false;
  bool paused_ = false;
  int holds_ = 0;
};

/// Where the loop gets the time of each frame from.
class Clock {
 public:
  virtual ~Clock() = default;
  /// Seconds since the clock began, read once at the start of every frame.
  virtual double FrameStart() = 0;
};

/// The wall clock, for play.
class RealClock final : public Clock {
 public:
  RealClock();
  double FrameStart() override;

 private:
  int64_t startNs_;
};

/// A clock that moves by a fixed step every frame, for tests and headless runs: the same
/// seed and input give the same run.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(double step = 1.0 / 60.0) : step_(step) {}
  double FrameStart() override { return now_ += step_; }
  void SetStep(double step) { step_ = step; }
  double step() const { return step_; }
  /// Adds extra time before the next frame (a hitch).
  void Advance(double seconds) { now_ += seconds; }

 private:
  double step_;
  double now_ = 0;
};

}  // namespace platform
