#include "platform/kits/FirstPerson.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace platform {
namespace {

// Recoil fades by this share of what is left, every frame.
constexpr float kKickDecay = 1.0f / 20.0f;
// The camera tilt of the bolt cycle comes back by this share per 1/60 s.
constexpr float kTiltReturn = 0.1f;
// Scope drift: the largest step per 1/60 s, how far it may wander, and how hard it is drawn
// back to the aim (share per 1/60 s), all in degrees of view.
constexpr float kNoiseStep = 0.02f;
constexpr float kNoiseMax = 0.3f;
constexpr float kNoisePull = 0.05f;
// The most a spent breath multiplies the drift by.
constexpr float kMaxShake = 4.0f;
// Downward speed kept while standing, so the body follows the ground down slopes.
constexpr float kGroundStick = 1.0f;

// An angle difference brought into (-180, 180].
float WrapDelta(float deg) {
  deg = std::fmod(deg, 360.0f);
  if (deg > 180) deg -= 360;
  if (deg <= -180) deg += 360;
  return deg;
}

// The share of the way an ease of `perFrame` every 1/60 s covers in `dt` seconds.
float EaseFraction(float perFrame, float dt) {
  perFrame = Clamp01(perFrame);
  if (dt <= 0) return 0;
  if (perFrame >= 1) return 1;
  return 1 - std::pow(1 - perFrame, dt * 60);
}

}  // namespace

SNIPER_COMPONENT_TYPE(FPSController, Component) {
  SNIPER_FIELD(sensitivity);
  SNIPER_FIELD(turnSmoothing);
  SNIPER_FIELD(minPitch);
  SNIPER_FIELD(maxPitch);
  SNIPER_FIELD(walkSpeed);
  SNIPER_FIELD(jumpSpeed);
  SNIPER_FIELD(viewCamera);
  SNIPER_FIELD(weaponCamera);
  SNIPER_FIELD(sensitivityXMult);
  SNIPER_FIELD(sensitivityYMult);
  SNIPER_FIELD(scopeNoise);
  SNIPER_FIELD(kick);
  SNIPER_FIELD(cameraTiltOffset);
  SNIPER_FIELD(breathHoldTarget);
  SNIPER_FIELD(jumpInput);
  SNIPER_FIELD(runMultiplier);
  SNIPER_FIELD(moveInput);
  SNIPER_METHOD(ShowWeaponView);
}

SNIPER_COMPONENT_TYPE(Weapon, Component) {
  SNIPER_METHOD(Shoot);
  SNIPER_METHOD(Reload);
  SNIPER_METHOD(ZoomToggle);
  SNIPER_METHOD(SetWeaponActive);
}

void FPSController::SetLookInput(float x, float y) {
  lookX_ = x;
  lookY_ = y;
}

void FPSController::LookAt(const Vec3& target) {
  const Vec3 eye = viewCamera ? viewCamera->transform().position() : transform().position();
  const Vec3 d = target - eye;
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  if (flat < 1e-6f && std::fabs(d.y) < 1e-6f) return;
  SetView(std::atan2(d.x, d.z) * kRadToDeg, std::atan2(d.y, flat) * kRadToDeg);
}

void FPSController::SetView(float yawDegrees, float pitchDegrees) {
  yaw_ = targetYaw_ = std::fmod(yawDegrees, 360.0f);
  pitch_ = targetPitch_ = std::clamp(pitchDegrees, minPitch, maxPitch);
  ApplyView();
  // A jump of the view is set-up, not motion: the rifle's sway must not swing with it.
  lastView_ = ViewAngles();
  viewChange_ = {};
}

void FPSController::ShowWeaponView(bool show) {
  if (weaponCamera) weaponCamera->SetEnabled(show);
}

Vec3 FPSController::ViewAngles() const {
  const float shown = std::clamp(pitch_ + kick, minPitch, maxPitch);
  // Upward pitch is a negative turn about the right-hand axis.
  return {-shown + noise_.x, yaw_ + noise_.y, 0};
}

void FPSController::ApplyView() {
  const Vec3 view = ViewAngles();
  const Vec3& tilt = cameraTiltOffset;
  Camera* camera = viewCamera.get();
  if (camera && &camera->object() == &object()) {
    transform().SetLocalEulerAngles({view.x + tilt.x, view.y + tilt.y, tilt.z});
  } else {
    transform().SetLocalEulerAngles({0, yaw_, 0});
    if (camera)
      camera->transform().SetLocalEulerAngles({view.x + tilt.x, noise_.y + tilt.y, tilt.z});
  }
  rigWritten_ = transform().localRotation();
  viewApplied_ = true;
}

void FPSController::AdoptOutsideTurn() {
  // Other code may turn the rig (the start heading of a level); the view takes that heading
  // as its own instead of snapping back.
  if (!viewApplied_) return;
  const Quat now = transform().localRotation();
  if (now == rigWritten_ || Quat::Angle(now, rigWritten_) < 1e-3f) return;
  const Vec3 turned = now.EulerAngles();
  const float delta = WrapDelta(turned.y - yaw_);
  yaw_ += delta;
  targetYaw_ += delta;
  lastView_.y += delta;
  rigWritten_ = now;
  // A start pose that also looks up or down (a level's player rotation) hands its pitch to
  // the camera, and the rig stands level again.
  const Camera* camera = viewCamera.get();
  const float down = WrapDelta(turned.x);
  if (camera && &camera->object() != &object() && std::abs(down) > 1e-3f) {
    pitch_ = targetPitch_ = std::clamp(-down, minPitch, maxPitch);
    ApplyView();
    lastView_ = ViewAngles();
  }
}

void FPSController::OnFirstFrame() {
  if (viewApplied_) return;  // SetView came first
  yaw_ = targetYaw_ = WrapDelta(transform().localEulerAngles().y);
  if (viewCamera && &viewCamera->object() != &object()) {
    const float down = WrapDelta(viewCamera->transform().localEulerAngles().x);
    pitch_ = targetPitch_ = std::clamp(-down, minPitch, maxPitch);
  }
  ApplyView();
  lastView_ = ViewAngles();
}

void FPSController::OnFrame() {
  AdoptOutsideTurn();
  const float dt = time().DeltaTime();
  if (dt <= 0) {
    // Paused: the view and the body hold still, and a drag on the pause screen is dropped.
    lookX_ = lookY_ = 0;
    viewChange_ = {};
    velocity_ = {};
    return;
  }
  Turn(dt);
  MoveBody(dt);
}

void FPSController::Turn(float dt) {
  targetYaw_ += lookX_ * sensitivity * sensitivityXMult;
  targetPitch_ += lookY_ * sensitivity * sensitivityYMult;
  lookX_ = lookY_ = 0;
  // Past a full turn the aim and the view step back together, so the ease never spins round.
  if (targetYaw_ > 360) {
    targetYaw_ -= 360;
    yaw_ -= 360;
  } else if (targetYaw_ < -360) {
    targetYaw_ += 360;
    yaw_ += 360;
  }
  if (targetPitch_ > 360) targetPitch_ -= 360;
  if (targetPitch_ < -360) targetPitch_ += 360;
  targetPitch_ = std::clamp(targetPitch_, minPitch, maxPitch);

  // Scaled time: in slow motion the view barely follows the finger.
  const float f = EaseFraction(turnSmoothing, dt);
  yaw_ += (targetYaw_ - yaw_) * f;
  pitch_ += (targetPitch_ - pitch_) * f;

  const float steps = dt * 60;
  if (scopeNoise) {
    Random& random = scene().engine().random();
    // Holding the breath steadies the scope; a breath held too long shakes it harder.
    const float step = kNoiseStep * steps * std::clamp(1 - breathHoldTarget, 0.0f, kMaxShake);
    const float pull = std::min(kNoisePull * steps, 1.0f);
    noise_.x += random.Range(-1.0f, 1.0f) * step - noise_.x * pull;
    noise_.y += random.Range(-1.0f, 1.0f) * step - noise_.y * pull;
    noise_.x = std::clamp(noise_.x, -kNoiseMax, kNoiseMax);
    noise_.y = std::clamp(noise_.y, -kNoiseMax, kNoiseMax);
  } else {
    noise_ *= 1 - f;
  }

  const Vec3 view = ViewAngles();
  viewChange_ = {view.x - lastView_.x, WrapDelta(view.y - lastView_.y), 0};
  lastView_ = view;
  ApplyView();

  // Recoil and tilt show in this frame's view, then fade for the next.
  kick -= kick * kKickDecay;
  cameraTiltOffset *= 1 - EaseFraction(kTiltReturn, dt);
}

void FPSController::MoveBody(float dt) {
  Vec3 input{moveInput.x, 0, moveInput.z};
  if (input.SqrLength() > 1) input = input.Normalized();
  MoveBy(Quat::Euler(0, yaw_, 0) * input * (walkSpeed * runMultiplier), dt);
}

void FPSController::MoveBy(const Vec3& horizontal, float dt) {
  CharacterController* body = GetComponent<CharacterController>();
  if (!body || !body->IsActiveAndEnabled()) {
    // Without a controller the rig glides over its plane: nothing to stand on, so no jump.
    if (horizontal.SqrLength() > 0) transform().Translate(horizontal * dt, Space::kWorld);
    velocity_ = horizontal;
    return;
  }
  if (body->isGrounded()) {
    verticalSpeed_ = jumpInput ? jumpSpeed : -kGroundStick;
  } else {
    verticalSpeed_ += Physics::gravity(scene()).y * dt;
  }
  const int flags = body->Move((horizontal + Vec3::Up() * verticalSpeed_) * dt);
  if ((flags & CharacterController::kAbove) && verticalSpeed_ > 0) verticalSpeed_ = 0;
  velocity_ = body->velocity();
}

}  // namespace platform
