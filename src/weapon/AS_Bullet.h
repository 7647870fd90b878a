#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/kits/BulletTime.h"
#include "platform/physics/Physics.h"

class AS_BulletHiter;
class AudioTurnOffGamePause;
class GameManager;

// The rifle's bullet: a rigid body that flies along the line of sight, looks ahead so the
// bullet-time camera can start its slow motion before the impact, and every physics tick casts
// back over the stretch it flew to find what it struck. What it strikes is handed on by tag.
class AS_Bullet : public platform::Component {
  SNIPER_COMPONENT(AS_Bullet)

 public:
  // A strike found by a cast, kept for sorting: where it is in the cast's results, how far it
  // lies from the muzzle, and what it is called.
  struct Candidate {
    int index = 0;
    float distance = 0;
    std::string name;
  };

  platform::Ref<platform::SceneObject> ParticleHit;
  platform::Ref<platform::SceneObject> ParticleHitWound;
  bool ParticleSticky = false;
  int Damage = 10;
  std::string DamageMethodName = "ApplyDamage";
  std::string DoHitMethodName = "DoHit";
  float MuzzleVelocityMin = 0;
  float MuzzleVelocityMax = 1000;
  int LifeTime = 3;
  int HitForce = 3000;
  int HitCountMax = 10;
  bool DestroyWhenHit = true;
  float RunningRaylength = 40;
  float FirstRaylength = 20;
  /// Metres along the flight the first look searches, a ray a metre; at most
  /// kMaxDetectorLength.
  float DetectorLength = 2000;
  static constexpr float kMaxDetectorLength = 20000;
  std::vector<std::string> IgnoreTag{"Player"};
  std::vector<std::string> DestroyerTag{"scene"};
  platform::Ref<platform::SceneObject> lineRenderer;
  float HitDistance = 0;
  bool hited = false;
  bool firsthited = false;
  bool destroyed = false;
  platform::Ref<platform::BulletTimePreset> actionPreset;
  platform::Vec3 pointShoot;
  // Every layer but 2, 4, 26, 27 and 29: the strikes pass through what those layers hold.
  static constexpr uint32_t ignoreWalkThru = 0xD3FFFFEBu;
  platform::Vec3 initialPosition;
  platform::Vec3 initialVelocity;
  platform::Vec3 initialDirection;
  std::vector<platform::Ref<platform::Collider>> hittedList;
  float bulletLerpT = 0;
  float childEmptyTimer = 1;
  platform::Ref<GameManager> gm;
  platform::Ref<platform::Animator> bulletShell;
  std::shared_ptr<platform::AudioClip> shellEjectSound;
  platform::Ref<platform::AudioSource> audioSource;
  // The bullet model's MoveMe.
  platform::Ref<platform::Component> bulletMove;
  int count = 0;
  // The in-level sound switch.
  platform::Ref<AudioTurnOffGamePause> audioToggle;
  bool audioTogglerBool = false;
  float runningmMagnitude = 0;
  platform::Vec3 latestPosition;
  int hitcount = 0;
  bool targetdetected = false;

  // The cartridge case leaves the rifle on the bullet model, `delay` real seconds from now.
  platform::Sequence EjectBullet(int delay);

  // One step of the slow-bullet speed ramp from its current progress.
  static float NextLerpT(float t);
  // What the camera is told about a struck or detected receiver: its object and the root of
  // the target it belongs to.
  static platform::BulletTarget TargetOf(const AS_BulletHiter& receiver);

  static constexpr float kEffectLifeTime = 7;
  static constexpr float kRemoveAfterStrike = 3;
  static constexpr float kLineLifeTime = 10;
  static constexpr float kMinCastLength = 2;
  static constexpr float kConeDot = 0.5f;  // 60 degrees around the initial line of fire

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnPhysicsStep() override;
  std::optional<platform::FieldFault> CheckFields() const;

 private:
  enum class CastForm { kFirst, kRunning };

  bool PassesTagFilter(const platform::Collider* collider) const;
  bool StrikeCast(CastForm form);
  // True when the strike killed or wounded a target.
  bool ProcessStrike(const platform::RaycastHit& hit, CastForm form, const platform::Vec3& origin,
                     const platform::Vec3& direction);
  // Hands the struck object to its receiver by tag; true when an animal took the shot.
  // Every target down in the level so far (the hit marker tells a kill by it).
  static int TargetsDown();
  bool Dispatch(platform::SceneObject& struck, const platform::Vec3& point);
  // Reports every target on the ray to the preset's FirstDetected; true when one was found.
  bool FirstLook(const platform::Vec3& origin, const platform::Vec3& direction, float length);
  void PredictedFirstLook();
  void RunningLook();
  void TraceCast(const platform::Vec3& start, const platform::Vec3& direction, float length);

  void TakePresetFromCamera();
  bool SoundOn() const;
  platform::Rigidbody* Body() const;

  // A round that killed or wounded is no miss, whatever else it struck; a miss is called once.
  bool targetStruck_ = false;
  bool missReported_ = false;
};
