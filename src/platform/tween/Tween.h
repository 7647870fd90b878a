#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/tween/Easing.h"

namespace platform {

class Component;
class Image;
class RectTransform;
class SceneObject;
class Transform;
struct TweenState;

/// How a tween goes on after it reaches its end: not at all, again from the start, or back and
/// forth (each leg counts as one loop).
enum class LoopType { kNone, kRestart, kPingPong };

/// A handle to one tween. Settings chain and take effect before the tween's next step:
///   Tweens::MoveAnchored(rect, to, 0.4f).Ease(Ease::kOutBack).Delay(0.1f).RealTime();
/// Once the tween has finished or been stopped the handle reads as not playing and every
/// setting is ignored. Copies refer to the same tween.
class Tween {
 public:
  Tween() = default;

  /// The start value; without it the tween starts from the property's value at the moment it
  /// begins (after its delay). A float sets all three components of a vector tween.
  Tween& From(const Vec3& from);
  Tween& From(float from);
  /// Seconds to wait before the tween begins, in the tween's own time (real or scaled).
  Tween& Delay(float seconds);
  Tween& Ease(platform::Ease ease);
  /// Runs in real time, untouched by the time scale (pauses and slow motion).
  Tween& RealTime(bool real = true);
  /// Plays `count` times in all (-1: for ever). A ping-pong loop of 2 goes there and back.
  Tween& Loops(int count, LoopType type = LoopType::kRestart);
  /// Called once, on the frame the tween reaches its end, after the final value is set. Not
  /// called when the tween is stopped or its target is destroyed.
  Tween& OnComplete(std::function<void()> callback);
  Tween& OnComplete(const SceneEvent& event);

  /// Ends the tween where it is, without completion calls.
  void Stop();
  /// Waiting for its delay or running.
  bool IsPlaying() const;
  float duration() const;

 private:
  friend class TweenRunner;
  explicit Tween(std::weak_ptr<TweenState> state) : state_(std::move(state)) {}
  std::shared_ptr<TweenState> Live() const;

  std::weak_ptr<TweenState> state_;
};

/// Every tween of one engine. It steps them once a frame after the late hooks, in the view
/// update step, in the order they were made; a tween first moves in the frame after the one
/// that made it. Tweens go on while their objects are inactive; a tween whose target is
/// destroyed ends without a word.
class TweenRunner final : public EngineSystem {
 public:
  explicit TweenRunner(Engine& engine);
  ~TweenRunner() override;
  TweenRunner(const TweenRunner&) = delete;
  TweenRunner& operator=(const TweenRunner&) = delete;

  /// The runner of `engine` (made and added to its systems on first use).
  static TweenRunner& Of(Engine& engine);

  void UpdateViews(Engine& engine) override;

  /// Takes a new tween (use the Tweens functions to make one).
  Tween Add(std::shared_ptr<TweenState> state);

  /// Stops, where they are, the tweens of an object (on its transform, its components, and
  /// plain values it owns), of one component, or of one transform.
  void StopAll(const SceneObject& object);
  void StopAll(const Component& component);
  void StopAll(const Transform& transform);
  bool IsTweening(const SceneObject& object) const;
  bool IsTweening(const Component& component) const;
  bool IsTweening(const Transform& transform) const;
  /// Tweens waiting or running.
  size_t ActiveCount() const;

 private:
  template <class Match>
  void StopWhere(Match match);
  template <class Match>
  bool AnyWhere(Match match) const;

  Engine& engine_;
  std::vector<std::shared_ptr<TweenState>> tweens_;
};

/// Makers of tweens. Each starts at once and returns its handle for further settings.
namespace Tweens {

/// An interface element's anchored position.
Tween MoveAnchored(RectTransform& rect, const Vec3& to, float duration);
/// A transform's world position.
Tween Move(Transform& transform, const Vec3& to, float duration);
Tween MoveLocal(Transform& transform, const Vec3& to, float duration);
/// A transform's local scale.
Tween Scale(Transform& transform, const Vec3& to, float duration);
Tween Scale(Transform& transform, float to, float duration);
/// An image's colour alpha; red, green and blue stay.
Tween Fade(Image& image, float to, float duration);
/// A plain value handed to `set` every step. With an owner, StopAll of the owner stops it and
/// the owner's destruction ends it; without one only its handle does.
Tween Float(Engine& engine, float from, float to, float duration, std::function<void(float)> set);
Tween Float(Component& owner, float from, float to, float duration, std::function<void(float)> set);
Tween Float(SceneObject& owner, float from, float to, float duration,
            std::function<void(float)> set);

void StopAll(SceneObject& object);
void StopAll(Component& component);
void StopAll(Transform& transform);
bool IsTweening(const SceneObject& object);
bool IsTweening(const Component& component);
bool IsTweening(const Transform& transform);

}  // namespace Tweens

}  // namespace platform

SNIPER_ENUM(platform::LoopType, {"None", static_cast<int>(platform::LoopType::kNone)},
            {"Restart", static_cast<int>(platform::LoopType::kRestart)},
            {"PingPong", static_cast<int>(platform::LoopType::kPingPong)})
