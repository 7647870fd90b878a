#pragma once

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/kits/BulletTime.h"

// The tunable bullet-follow preset: the camera trails the bullet in slow motion from the first
// look ahead, swings beside it as it nears the target (or keeps trailing with `bulletFollow`)
// and watches the strike. Time scales, durations and fields of view come from the scene.
class AP_BulletFollowPreset_zelmar : public platform::BulletTimePreset {
  SNIPER_COMPONENT(AP_BulletFollowPreset_zelmar)

 public:
  // Time scale, how long it lasts (real seconds) and field of view (degrees) of one moment.
  struct buleetvalues {
    SNIPER_RECORD(buleetvalues)
    float timeScale = 0.04f;
    float duration = 3;
    float fov = 30;
  };

  buleetvalues firstDetectedValues;
  buleetvalues targetDetectedValues;
  float ZoomMulti = 1;
  platform::Vec3 camOffsetnew_First{-1, 1, 0};
  platform::Vec3 deathCamPos{1, 0, 0};
  platform::Vec3 targetHitOffset{0, 0, 0};
  bool bulletFollow = false;

  static constexpr float kActionDuration = 10;
  static constexpr float kStrikeWatch = 2;
  static constexpr float kTrailShare = 0.2f;
  static constexpr float kRunningDamping = 0.1f;
  static constexpr float kStrikeFieldOfView = 60;
  static constexpr float kStrikeTimeScale = 0.3f;
  static constexpr float kStrikeSlowMotion = 3;

  // Steps both presets share.
  // The shot: the camera starts at the muzzle, looking at the bullet.
  static void AimFromMuzzle(platform::BulletTimeCamera& cam, platform::SceneObject& bullet);
  // The action clock starts over for `realSeconds` and the bullet view takes the screen.
  static void StartAction(platform::BulletTimeCamera& cam, float realSeconds);
  // The level manager's slow bullet, started afresh.
  static void StartSlowBullet();
  // The first detection's view, unless a view runs already: trails the bullet in slow motion.
  static void OpenFirstView(platform::BulletTimeCamera& cam, platform::SceneObject& bullet,
                            float timeScale, float realSeconds, const platform::Vec3& offset,
                            float fieldOfView);
  // The strike: the camera turns to the target and watches it for a moment.
  static void WatchStrike(platform::BulletTimeCamera& cam, const platform::BulletTarget& target,
                          float fieldOfView);
  // The level manager's kill distance: the one the first detection just measured.
  static void ReportKillDistance(const platform::BulletTimeCamera& cam);
  // Beside and behind the bullet, `distance` each way.
  static platform::Vec3 BesideAndBehind(const platform::SceneObject& bullet, float distance);

  void Shoot(platform::SceneObject& bullet) override;
  void FirstDetected(platform::SceneObject& bullet, const platform::BulletTarget& target,
                     const platform::Vec3& point) override;
  void TargetDetected(platform::SceneObject& bullet, const platform::BulletTarget& target,
                      const platform::Vec3& point) override;
  void TargetHited(platform::SceneObject& bullet, const platform::BulletTarget& target,
                   const platform::Vec3& point) override;
};
