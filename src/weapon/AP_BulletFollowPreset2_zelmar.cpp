/*
 * Steers the bullet-time camera through a shot with the static helpers of
 * AP_BulletFollowPreset_zelmar and this class's own constants. Shoot aims at the bullet,
 * FirstDetected opens the slow view, TargetDetected turns to the target and TargetHited watches
 * the strike. The last three set the camera up before passing on to the base handler, and without
 * a camera they do neither.
 */
#include "weapon/AP_BulletFollowPreset2_zelmar.h"

#include "weapon/AP_BulletFollowPreset_zelmar.h"

using platform::BulletTarget;
using platform::BulletTimeCamera;
using platform::SceneObject;
using platform::Vec3;

SNIPER_COMPONENT_TYPE(AP_BulletFollowPreset2_zelmar, platform::BulletTimePreset) {
  SNIPER_FIELD(ZoomMulti);
}

using Shared = AP_BulletFollowPreset_zelmar;

void AP_BulletFollowPreset2_zelmar::Shoot(SceneObject& bullet) {
  if (BulletTimeCamera* cam = camera()) Shared::AimFromMuzzle(*cam, bullet);
}

void AP_BulletFollowPreset2_zelmar::FirstDetected(SceneObject& bullet, const BulletTarget& target,
                                                  const Vec3& point) {
  BulletTimeCamera* cam = camera();
  if (!cam) return;
  Shared::StartSlowBullet();
  Shared::OpenFirstView(*cam, bullet, kTimeScale, kFirstSlowMotion, kFirstOffset, kFieldOfView);
  BulletTimePreset::FirstDetected(bullet, target, point);
  Shared::ReportKillDistance(*cam);
}

void AP_BulletFollowPreset2_zelmar::TargetDetected(SceneObject& bullet, const BulletTarget& target,
                                                   const Vec3& point) {
  BulletTimeCamera* cam = camera();
  if (!cam) return;
  // Once the camera has its hit, its view is left alone, but the base handler still runs.
  if (!cam->hitTarget) {
    // This preset turns from the bullet to what it is about to strike.
    cam->followObject = target.object;
    cam->followOn = true;
    cam->lookAtObject = target.object;
    Shared::StartAction(*cam, Shared::kActionDuration);
    cam->EaseIntoSlowMotion(kTimeScale, kRunningSlowMotion);
    cam->distanceMultiplier = Shared::kTrailShare;
    // With ZoomMulti at 1 the camera stands one unit to the right of the bullet and one behind it,
    // though it follows and looks at the target.
    cam->PlaceCamera(Shared::BesideAndBehind(bullet, ZoomMulti), cam->detected);
    cam->cameraOffset = kRunningOffset;
    cam->SetFieldOfView(kFieldOfView);
  }
  BulletTimePreset::TargetDetected(bullet, target, point);
}

void AP_BulletFollowPreset2_zelmar::TargetHited(SceneObject& bullet, const BulletTarget& target,
                                                const Vec3& point) {
  BulletTimeCamera* cam = camera();
  if (!cam) return;
  Shared::WatchStrike(*cam, target, kStrikeFieldOfView);
  BulletTimePreset::TargetHited(bullet, target, point);
}
