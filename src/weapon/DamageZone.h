#pragma once

#include "weapon/AS_BulletHiter.h"

// A body or head zone of a human target: a strike passes the bullet's damage, scaled by the
// zone, to the body's DamageManager, with the zone's code. The body and head zones differ only
// in the values the scene gives them.
class DamageZone : public AS_BulletHiter {
  SNIPER_COMPONENT(DamageZone)

 public:
  int Suffix = 0;
  float DamageMult = 1;
  // The body's DamageManager; the target's root's when the scene leaves it empty.
  platform::Ref<DamageManager> damageManage;

  bool OnHit(const platform::RaycastHit& hit, AS_Bullet& bullet, const platform::Vec3& origin,
             const platform::Vec3& direction) override;

 protected:
  void OnFirstFrame() override;
};
