#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/kits/FirstPerson.h"
#include "platform/render/Camera.h"
#include "platform/ui/Texture.h"
#include "settings/GameSettings.h"

class AudioTurnOffGamePause;
class UIController;

// The player's scoped bolt-action rifle: ready, cooldown, bolt and reload states, ammunition,
// the scope's zoom steps, the shot, whether the slow-motion bullet camera may follow it, the
// crosshair and the sway while walking.
class Gun : public platform::Weapon {
  SNIPER_COMPONENT(Gun)

 public:
  /// Each bullet of a shot is an object of its own: past this a file would fill memory.
  static constexpr int kMaxBulletsPerShot = 32;

  enum State { kReady = 0, kCooldown = 1, kBolt = 2, kReloadRequested = 3, kReloading = 4 };

  bool Active = true;
  platform::Ref<platform::SceneObject> Bullets;
  float LifeTimeBullet = 5;
  platform::Ref<platform::SceneObject> Shell;
  platform::Ref<platform::SceneObject> ShellSpawn;
  platform::Ref<platform::Camera> NormalCamera;
  float FireRate = 0.2f;
  float KickPower = 10;
  std::vector<float> ZoomFOVLists;
  int IndexZoom = 0;
  platform::Vec3 Offset;  // x and y used
  float CooldownTime = 0.8f;
  float BoltTime = 0.35f;
  std::shared_ptr<platform::Texture> CrosshairImg;
  std::shared_ptr<platform::Texture> CrosshairZoom;
  bool HideGunWhileZooming = true;
  std::shared_ptr<platform::AudioClip> SoundGunFire;
  std::shared_ptr<platform::AudioClip> SoundBoltEnd;
  std::shared_ptr<platform::AudioClip> SoundBoltStart;
  std::shared_ptr<platform::AudioClip> SoundReloadStart;
  std::shared_ptr<platform::AudioClip> SoundReloadEnd;
  float MouseSensitive = 1;
  bool Zooming = false;
  bool SemiAuto = false;
  bool InfinityAmmo = true;
  /// Bullets one shot sends out (a shotgun's pellets), from 1 to kMaxBulletsPerShot.
  int BulletNum = 1;
  int Spread = 0;
  int Clip = 30;
  int ClipSize = 30;
  int AmmoIn = 1;
  int AmmoPack = 90;
  int AmmoPackMax = 90;
  float MouseSensitiveZoom = 0.5f;
  bool boltout = false;
  // When the last shot left; "long ago" for a rifle fresh in hand, which is ready at once.
  float timefire = kNeverFired;
  int gunState = kReady;
  platform::Ref<platform::AudioSource> audiosource;
  float fovTemp = 0;
  float cooldowntime = 0;
  platform::Quat rotationTemp;
  platform::Vec3 positionTemp;
  std::string IdlePose = "Idle";
  std::string ShootPose = "Shoot";
  std::string ReloadPose = "Reload";
  std::string BoltPose = "Bolt";
  platform::Ref<platform::FPSController> FPSmotor;
  platform::Ref<UIController> uc;
  platform::Ref<platform::SceneObject> rayCastOrigin;
  bool hideCursor = false;
  platform::Ref<platform::SceneObject> cam;
  // The in-level sound switch; sounds play while its Toggle is on, or when there is none.
  platform::Ref<AudioTurnOffGamePause> audioToggle;
  bool drawCursorRed = false;
  float crossHairSize = 2;

  static constexpr float kNeverFired = -1e30f;
  // The scene object the bullet-time camera lives on.
  static constexpr const char* kBulletTimeCameraName = "BulletTimeCamera";

  void SetActive(bool active);
  void Shoot() override;
  void Reload() override;
  void Zoom();
  void ZoomToggle() override;
  // Sets the zoom step (the zoom slider's whole value), held within the list.
  void ZoomDelta(int plus);
  // Moves the zoom step up or down by `steps` (the mouse wheel), held within the list.
  void ZoomBy(int steps);
  void OffsetAdjust(const platform::Vec3& adj);

  void SetWeaponActive(bool active) override { SetActive(active); }
  void SetCamera(platform::Camera* camera, float fieldOfView) override;

  // Whether the in-level sound switch lets the rifle be heard.
  bool SoundOn() const;
  /// The scope's magnification at the current zoom step against the unzoomed view (6 for
  /// "6x"), whole or to one decimal.
  float Magnification() const;
  /// The crosshair as drawn over a target: its picture and colour. The colour-blind setting
  /// gives it another colour and shape, so the change reads without telling red from white.
  static const char* TargetCrosshairPicture(bool colourBlind);
  static platform::Color TargetCrosshairColour(bool colourBlind);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  std::optional<platform::FieldFault> CheckFields() const;
  void OnFrame() override;
  void OnPhysicsStep() override;
  void OnLateFrame() override;
  void OnGui() override;

 private:
  platform::Sequence ZoomDelay();
  platform::Animation* Model() const;
  void StepState(platform::Animation& anim);
  void StartClip(platform::Animation& anim, const std::string& name);
  void UpdateAimProbe();
  void UpdateFieldOfView();
  void UpdateScopeOverlay();
  void DecideBulletCamera();
  void SpawnBullet();
  void EjectShell();
  void Play(const std::shared_ptr<platform::AudioClip>& clip);
  double Now() const;
  void FollowSettings();

  SettingsInForce settings_;
  std::shared_ptr<platform::Texture> targetCrosshair_;
};
