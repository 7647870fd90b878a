#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Camera;
class CharacterController;

/// The first-person view and body: turns the view from look input, walks the body with a
/// character controller, and takes the rifle's recoil, scope drift and camera tilt. The yaw
/// turns this object (the rig), the pitch turns the view camera's object inside it. The view
/// eases in scaled time, so it barely turns in slow motion; while paused nothing moves and
/// look input is dropped.
class FPSController : public Component {
  SNIPER_COMPONENT(FPSController)

 public:
  // Settings.
  float sensitivity = 0.15f;    // degrees per unit of look input
  float turnSmoothing = 0.35f;  // fraction of the way to the target view per 1/60 s
  float minPitch = -80, maxPitch = 80;
  float walkSpeed = 3;
  float jumpSpeed = 4;
  Ref<Camera> viewCamera;    // the player's camera (a child)
  Ref<Camera> weaponCamera;  // the camera that draws only the rifle

  // Values the rifle and the touch controller write.
  float sensitivityXMult = 1;
  float sensitivityYMult = 1;
  bool scopeNoise = false;
  float kick = 0;         // degrees of upward view pitch; decays by 1/20 a frame
  Vec3 cameraTiltOffset;  // Euler degrees added to the camera, eased back to zero
  /// 1 holds the scope still, 0 lets it drift as usual, below 0 drifts harder (up to 4x).
  float breathHoldTarget = 0;
  bool jumpInput = false;
  float runMultiplier = 1;
  Vec3 moveInput;  // x sideways, z forward, -1..1

  /// Look input of this frame (x yaw, y pitch), in the units of the touch controller.
  void SetLookInput(float x, float y);
  /// View rotation change since the last update, Euler degrees (x pitch, positive when the
  /// view tips down; y yaw, positive to the right). Recoil and scope drift count; camera tilt,
  /// SetView and turns that other code gives the rig do not.
  Vec3 viewChange() const { return viewChange_; }
  /// The body's velocity (metres per second).
  Vec3 velocity() const { return velocity_; }
  /// The aim in degrees: yaw to the right, pitch upward. Neither holds recoil or drift.
  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }
  /// Points the view straight at `target` at once (set-up and test aids).
  void LookAt(const Vec3& target);
  /// Sets the view angles at once (degrees).
  void SetView(float yawDegrees, float pitchDegrees);
  void ShowWeaponView(bool show);

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  // The view angles shown now (Euler degrees: x pitch down, y yaw).
  Vec3 ViewAngles() const;
  void ApplyView();
  void Turn(float dt);
  void MoveBody(float dt);
  // The one place the body meets the character controller (or, without one, its transform).
  void MoveBy(const Vec3& horizontal, float dt);
  void AdoptOutsideTurn();

  float yaw_ = 0, pitch_ = 0;
  float targetYaw_ = 0, targetPitch_ = 0;
  float lookX_ = 0, lookY_ = 0;
  Vec3 viewChange_;
  Vec3 velocity_;
  Vec3 noise_;
  float verticalSpeed_ = 0;
  Vec3 lastView_;
  Quat rigWritten_;
  bool viewApplied_ = false;
};

/// A weapon the holder can carry: the rifle implements it.
class Weapon : public Component {
  SNIPER_COMPONENT(Weapon)

 public:
  virtual void Shoot() {}
  virtual void Reload() {}
  virtual void ZoomToggle() {}
  /// Takes the weapon in hand (true) or puts it away.
  virtual void SetWeaponActive(bool /*active*/) {}
  /// The holder's camera and its field of view.
  virtual void SetCamera(Camera* /*camera*/, float /*fieldOfView*/) {}
};

/// Keeps the player's weapons (its children when the list is empty), the one in hand, and
/// forwards the buttons to it. At its first frame it hands every weapon its camera and takes
/// weapon 0 in hand, unless that camera is switched off.
class WeaponHolder : public Component {
  SNIPER_COMPONENT(WeaponHolder)

 public:
  std::vector<Ref<Weapon>> weapons;
  Ref<Camera> camera;
  int currentIndex = 0;

  Weapon* current() const;
  void SelectWeapon(int index);
  void NextWeapon();
  void Shoot();
  void Reload();
  void ZoomCycle();

 protected:
  void OnFirstFrame() override;

 private:
  Ref<Weapon> current_;
};

}  // namespace platform
