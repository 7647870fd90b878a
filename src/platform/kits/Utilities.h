#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class SceneObject;

/// Places its object at its target's position plus an offset, after every other update of
/// the frame. With `smoothTime` above zero it closes the gap exponentially (about 63% of it
/// every `smoothTime` seconds, whatever the frame rate); at zero it snaps. It moves in scaled
/// time, so it holds while paused, unless `ignoreTimeScale` is set.
class FollowTarget : public Component {
  SNIPER_COMPONENT(FollowTarget)

 public:
  Ref<SceneObject> target;
  Vec3 offset;
  bool offsetInTargetSpace = false;  // the offset turns with the target
  float smoothTime = 0;              // seconds; 0 snaps
  bool followRotation = false;       // also takes the target's rotation
  bool ignoreTimeScale = false;

  /// Jumps to the followed pose at once.
  void Snap();

 protected:
  void OnLateFrame() override;

 private:
  void Follow(float share);
};

/// Turns its object to face its target after every other update of the frame. With
/// `damping` above zero it turns exponentially (time constant `damping` seconds, in scaled
/// time); at zero it snaps, even while paused.
class LookAtTarget : public Component {
  SNIPER_COMPONENT(LookAtTarget)

 public:
  Ref<SceneObject> target;
  Vec3 worldUp = Vec3::Up();
  float damping = 0;  // seconds; 0 snaps

 protected:
  void OnLateFrame() override;
};

/// Spins its object steadily: `degreesPerSecond` as Euler angles, about its own axes or the
/// world's.
class AutoRotate : public Component {
  SNIPER_COMPONENT(AutoRotate)

 public:
  Vec3 degreesPerSecond;
  bool worldSpace = false;
  bool ignoreTimeScale = false;

 protected:
  void OnFrame() override;
};

/// Holds its object on a sphere around its target, looking at it. Positive pitch lifts the
/// object above the target; yaw 0 puts it behind the target along -z (world axes).
/// `autoSpeed` turns the yaw by itself, in degrees per second.
class CameraOrbit : public Component {
  SNIPER_COMPONENT(CameraOrbit)

 public:
  Ref<SceneObject> target;
  float distance = 5;
  float yaw = 0, pitch = 0;  // degrees
  float minPitch = -80, maxPitch = 80;
  float autoSpeed = 0;  // degrees of yaw per second
  bool ignoreTimeScale = false;

  /// Turns the orbit by the given degrees (pitch kept between its limits) and places the
  /// object at once.
  void Orbit(float deltaYaw, float deltaPitch);
  /// Places the object for the current angles and distance.
  void Place();

 protected:
  void OnLateFrame() override;
};

/// The scene's running score (points for kills).
class ScoreKeeper : public Component {
  SNIPER_COMPONENT(ScoreKeeper)

 public:
  int score = 0;

  void AddScore(int points) { score += points; }
  void ResetScore() { score = 0; }

  /// The active score keeper of `scene`, or null when it has none.
  static ScoreKeeper* Find(const Scene& scene);
};

}  // namespace platform
