/*
 * Each frame casts a short ray ahead of the projectile and, at the first flesh it meets, detaches
 * the riding camera and schedules its removal.
 */
#include "weapon/BulletHit.h"

#include "platform/core/Scene.h"
#include "platform/kits/Utilities.h"
#include "platform/physics/Physics.h"

SNIPER_COMPONENT_TYPE(BulletHit, platform::Component) {
  SNIPER_FIELD(cam);
  SNIPER_FIELD(weaponBeahaviour);
}

void BulletHit::OnFirstFrame() {
  weaponBeahaviour = scene().Find("Sniper");
}

void BulletHit::OnFrame() {
  if (!cam) return;
  platform::RaycastHit hit;
  if (!platform::Physics::Raycast(scene(), transform().position(), transform().forward(), &hit,
                                  kReach) ||
      !hit.collider->object().CompareTag("Flesh"))
    return;
  scene().Destroy(cam.get(), kCameraStays);
  // Unparented, so that the camera neither moves on with the projectile nor goes when it goes.
  cam->transform().SetParent(nullptr);
  if (auto* orbit = cam->GetComponent<platform::CameraOrbit>()) orbit->SetEnabled(false);
  // Released once: the camera is no longer the projectile's.
  cam.Reset();
}
