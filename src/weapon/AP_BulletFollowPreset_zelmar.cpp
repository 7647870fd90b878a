/*
 * Sets the bullet-time camera for each stage of a shot and holds the static steps that another
 * preset can call with its own numbers. Shoot clears the action flag, which lets FirstDetected
 * open the slow view; TargetDetected reframes the flight, and TargetHited moves on to the strike.
 * Shared state lives in the camera, whose inAction, detected and hitTarget flags decide which
 * steps apply, and in GameManager, which receives the distance and runs the slow-bullet sequence.
 */
#include "weapon/AP_BulletFollowPreset_zelmar.h"

#include "level/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "weapon/AS_Bullet.h"

using platform::BulletTarget;
using platform::BulletTimeCamera;
using platform::SceneObject;
using platform::Vec3;

// One such record serves each detection stage. Its duration is the length of the slow motion; the
// view itself lasts kActionDuration.
SNIPER_RECORD_TYPE(AP_BulletFollowPreset_zelmar::buleetvalues, "buleetvalues") {
  SNIPER_FIELD(timeScale);
  SNIPER_FIELD(duration);
  SNIPER_FIELD(fov);
}

SNIPER_COMPONENT_TYPE(AP_BulletFollowPreset_zelmar, platform::BulletTimePreset) {
  SNIPER_FIELD(firstDetectedValues);
  SNIPER_FIELD(targetDetectedValues);
  SNIPER_FIELD(ZoomMulti);
  SNIPER_FIELD(camOffsetnew_First);
  SNIPER_FIELD(deathCamPos);
  SNIPER_FIELD(targetHitOffset);
  SNIPER_FIELD(bulletFollow);
}

void AP_BulletFollowPreset_zelmar::StartAction(BulletTimeCamera& cam, float realSeconds) {
  cam.actionDuration = realSeconds;
  // The start is stamped in real time to match the duration above, so slow motion does not stretch
  // the view.
  cam.actionStart = static_cast<float>(cam.time().RealTime());
  cam.avoidCollisions = true;
  cam.BeginBulletView();
}

void AP_BulletFollowPreset_zelmar::AimFromMuzzle(BulletTimeCamera& cam, SceneObject& bullet) {
  // OpenFirstView gives up while this flag is set, so a flag left from the previous shot would
  // keep the new one from getting its view.
  cam.inAction = false;
  cam.lookAtObject = &bullet;
  cam.PlaceCamera(bullet.transform().position(), false);
}

void AP_BulletFollowPreset_zelmar::StartSlowBullet() {
  GameManager* manager = GameManager::instance.get();
  // Without a manager only the slow-bullet sequence is skipped; the caller's camera work goes on.
  if (!manager) return;
  // Stopping first makes a repeated detection restart the sequence instead of running a second one
  // beside it.
  manager->StopSequence("SetSlowBullet");
  manager->StartSequence("SetSlowBullet");
}

void AP_BulletFollowPreset_zelmar::OpenFirstView(BulletTimeCamera& cam, SceneObject& bullet,
                                                 float timeScale, float realSeconds,
                                                 const Vec3& offset, float fieldOfView) {
  // A view already under way keeps its clock, slow motion and framing.
  if (cam.inAction) return;
  cam.lookAtObject = &bullet;
  cam.followOn = true;
  StartAction(cam, kActionDuration);
  cam.StartSlowMotion(timeScale, realSeconds);
  cam.distanceMultiplier = kTrailShare;
  cam.PlaceCamera(bullet.transform().position(), cam.detected);
  cam.cameraOffset = offset;
  cam.SetFieldOfView(fieldOfView);
}

void AP_BulletFollowPreset_zelmar::WatchStrike(BulletTimeCamera& cam, const BulletTarget& target,
                                               float fieldOfView) {
  // A camera with no detection marked is first moved behind the struck object; otherwise it stays
  // where it was and only its aim, lens and timing change.
  if (!cam.detected && target.object)
    cam.PlaceCameraBehind(target.object->transform().position(), false);
  StartAction(cam, kStrikeWatch);
  cam.SetFieldOfView(fieldOfView);
  cam.EaseIntoSlowMotion(kStrikeTimeScale, kStrikeSlowMotion);
  cam.followObject = target.object;
  cam.followOn = true;
  cam.lookAtObject = target.object;
}

void AP_BulletFollowPreset_zelmar::ReportKillDistance(const BulletTimeCamera& cam) {
  if (GameManager* manager = GameManager::instance.get())
    manager->killedDistance = cam.detectedDistance;
}

Vec3 AP_BulletFollowPreset_zelmar::BesideAndBehind(const SceneObject& bullet, float distance) {
  const platform::Transform& t = bullet.transform();
  // The distance applies along each axis: a bullet at the origin facing +z, with +x to its right,
  // and a distance of 2 give (2, 0, -2), about 2.83 units away.
  return t.position() + t.right() * distance - t.forward() * distance;
}

void AP_BulletFollowPreset_zelmar::Shoot(SceneObject& bullet) {
  if (BulletTimeCamera* cam = camera()) AimFromMuzzle(*cam, bullet);
}

void AP_BulletFollowPreset_zelmar::FirstDetected(SceneObject& bullet, const BulletTarget& target,
                                                 const Vec3& point) {
  BulletTimeCamera* cam = camera();
  if (!cam) return;
  StartSlowBullet();
  OpenFirstView(*cam, bullet, firstDetectedValues.timeScale, firstDetectedValues.duration,
                camOffsetnew_First, firstDetectedValues.fov);
  // The case leaves the rifle a second into the bullet view, whether this look opened it or not.
  if (auto* shot = bullet.GetComponent<AS_Bullet>())
    shot->StartSequence(shot->EjectBullet(1), "EjectBullet");
  BulletTimePreset::FirstDetected(bullet, target, point);
  // Read after the base handler, so the manager gets the distance as that handler leaves it.
  ReportKillDistance(*cam);
}

void AP_BulletFollowPreset_zelmar::TargetDetected(SceneObject& bullet, const BulletTarget& target,
                                                  const Vec3& point) {
  BulletTimeCamera* cam = camera();
  if (!cam) return;
  platform::Log::Line("targetDetected");
  // The string must match the name FirstDetected started the sequence under. The stop comes before
  // the hit test, so it applies even when the camera is left alone.
  if (auto* shot = bullet.GetComponent<AS_Bullet>()) shot->StopSequence("EjectBullet");
  if (!cam->hitTarget) {
    cam->followObject = &bullet;
    cam->followOn = true;
    cam->lookAtObject = &bullet;
    StartAction(*cam, kActionDuration);
    // The slow motion comes from targetDetectedValues in both framings below; bulletFollow changes
    // only place, offset and field of view.
    cam->EaseIntoSlowMotion(targetDetectedValues.timeScale, targetDetectedValues.duration);
    cam->distanceMultiplier = kTrailShare;
    cam->damping = kRunningDamping;
    // Following keeps the first look's offset and field of view with the camera placed at the
    // bullet; otherwise it stands off to the side by ZoomMulti and uses deathCamPos.
    if (bulletFollow) {
      cam->PlaceCamera(bullet.transform().position(), cam->detected);
      cam->cameraOffset = camOffsetnew_First;
      cam->SetFieldOfView(firstDetectedValues.fov);
    } else {
      cam->PlaceCamera(BesideAndBehind(bullet, ZoomMulti), cam->detected);
      cam->cameraOffset = deathCamPos;
      cam->SetFieldOfView(targetDetectedValues.fov);
    }
  }
  BulletTimePreset::TargetDetected(bullet, target, point);
}

void AP_BulletFollowPreset_zelmar::TargetHited(SceneObject& bullet, const BulletTarget& target,
                                               const Vec3& point) {
  BulletTimeCamera* cam = camera();
  if (!cam) return;
  WatchStrike(*cam, target, kStrikeFieldOfView);
  // WatchStrike does not touch the offset, so without this line the one from the flight would
  // carry over into the strike view.
  cam->cameraOffset = targetHitOffset;
  BulletTimePreset::TargetHited(bullet, target, point);
}
