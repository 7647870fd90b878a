/*
 * Moves and turns scene objects around a target, spins them, and finds the scene's score keeper.
 * The follower, the facing component and the orbit act in the late frame, while the steady spin
 * acts in the ordinary frame. Easing goes through one helper that turns a time constant and a time
 * step into a share of the remaining gap; a share of 0 leaves the object alone and 1 lands it on
 * the goal.
 */
#include "platform/kits/Utilities.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace platform {
namespace {

// The share of the remaining gap an exponential ease with time constant `seconds` closes in
// `dt` seconds. Zero seconds snaps; no time passing holds.
float EaseShare(float seconds, float dt) {
  // Tested before the snap case, so a follower with zero smoothing also holds when no time passes.
  if (dt <= 0) return 0;
  if (seconds <= 0) return 1;
  // Remainders multiply, so frame rate does not matter: with 0.5 seconds, one 0.5 s step closes
  // about 63%, and two 0.25 s steps leave 0.78 * 0.78, the same 37%.
  return 1 - std::exp(-dt / seconds);
}

float StepOf(const Time& time, bool ignoreTimeScale) {
  return ignoreTimeScale ? time.RealDeltaTime() : time.DeltaTime();
}

}  // namespace

SNIPER_COMPONENT_TYPE(FollowTarget, Component) {
  SNIPER_FIELD(target);
  SNIPER_FIELD(offset);
  SNIPER_FIELD(offsetInTargetSpace);
  SNIPER_FIELD(smoothTime);
  SNIPER_FIELD(followRotation);
  SNIPER_FIELD(ignoreTimeScale);
  SNIPER_METHOD(Snap);
}

SNIPER_COMPONENT_TYPE(LookAtTarget, Component) {
  SNIPER_FIELD(target);
  SNIPER_FIELD(worldUp);
  SNIPER_FIELD(damping);
}

SNIPER_COMPONENT_TYPE(AutoRotate, Component) {
  SNIPER_FIELD(degreesPerSecond);
  SNIPER_FIELD(worldSpace);
  SNIPER_FIELD(ignoreTimeScale);
}

SNIPER_COMPONENT_TYPE(CameraOrbit, Component) {
  SNIPER_FIELD(target);
  SNIPER_FIELD(distance);
  SNIPER_FIELD(yaw);
  SNIPER_FIELD(pitch);
  SNIPER_FIELD(minPitch);
  SNIPER_FIELD(maxPitch);
  SNIPER_FIELD(autoSpeed);
  SNIPER_FIELD(ignoreTimeScale);
  SNIPER_METHOD(Place);
}

SNIPER_COMPONENT_TYPE(ScoreKeeper, Component) {
  SNIPER_FIELD(score);
  SNIPER_METHOD(AddScore);
  SNIPER_METHOD(ResetScore);
}

// FollowTarget

void FollowTarget::Snap() {
  // A full share bypasses the clock, so this works while paused too.
  Follow(1);
}

void FollowTarget::OnLateFrame() {
  Follow(EaseShare(smoothTime, StepOf(time(), ignoreTimeScale)));
}

void FollowTarget::Follow(float share) {
  if (!target || share <= 0) return;
  const Transform& to = target->transform();
  const Quat turn = to.rotation();
  const Vec3 goal = to.position() + (offsetInTargetSpace ? turn * offset : offset);
  Transform& self = transform();
  if (share >= 1) {
    self.SetPosition(goal);
    if (followRotation) self.SetRotation(turn);
    return;
  }
  self.SetPosition(Vec3::Lerp(self.position(), goal, share));
  if (followRotation) self.SetRotation(Quat::Slerp(self.rotation(), turn, share));
}

// LookAtTarget

void LookAtTarget::OnLateFrame() {
  if (!target) return;
  Transform& self = transform();
  const Vec3 toTarget = target->transform().position() - self.position();
  if (toTarget.Length() < 1e-6f) return;  // on top of it: no direction to face
  // Handled apart from the easing, whose share would be 0 while paused.
  if (damping <= 0) {
    self.LookAt(target->transform().position(), worldUp);
    return;
  }
  const float share = EaseShare(damping, time().DeltaTime());
  if (share <= 0) return;
  const Quat goal = Quat::LookRotation(toTarget, worldUp);
  self.SetRotation(Quat::Slerp(self.rotation(), goal, share));
}

// AutoRotate

void AutoRotate::OnFrame() {
  const float dt = StepOf(time(), ignoreTimeScale);
  if (dt <= 0) return;
  transform().Rotate(degreesPerSecond * dt, worldSpace ? Space::kWorld : Space::kSelf);
}

// CameraOrbit

void CameraOrbit::Orbit(float deltaYaw, float deltaPitch) {
  // Keeps the angle small so float precision lasts; the sign stays, so 350 + 20 gives 10 and -350
  // - 20 gives -10.
  yaw = std::fmod(yaw + deltaYaw, 360.0f);
  pitch += deltaPitch;
  Place();
}

void CameraOrbit::Place() {
  // Ordering the limits keeps std::clamp defined when they are set the wrong way round.
  pitch = std::clamp(pitch, std::min(minPitch, maxPitch), std::max(minPitch, maxPitch));
  if (!target) return;
  const Vec3 centre = target->transform().position();
  // Positive Euler x tips the forward axis down, so the back of it rises.
  const Vec3 back = Quat::Euler(pitch, yaw, 0) * Vec3{0, 0, -distance};
  // With distance 5, yaw 0 and pitch 30, this is 2.5 above the centre and about 4.33 towards -z.
  transform().SetPosition(centre + back);
  // At zero distance there is no direction to face, so the rotation stays.
  if (distance > 1e-6f) transform().LookAt(centre);
}

void CameraOrbit::OnLateFrame() {
  const float dt = StepOf(time(), ignoreTimeScale);
  // Only the automatic turn waits for time; placing still runs, so a paused orbit keeps up with
  // its target and with edited angles.
  if (autoSpeed != 0 && dt > 0) yaw = std::fmod(yaw + autoSpeed * dt, 360.0f);
  Place();
}

// ScoreKeeper

ScoreKeeper* ScoreKeeper::Find(const Scene& scene) {
  return scene.FindObjectOfType<ScoreKeeper>();
}

}  // namespace platform
