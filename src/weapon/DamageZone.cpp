/*
 * Turns a bullet's strike on the zone into scaled damage to the body, a strike sound and the base
 * class's own hit handling.
 */
#include "weapon/DamageZone.h"

#include "targets/DamageManager.h"
#include "weapon/AS_Bullet.h"

SNIPER_COMPONENT_TYPE(DamageZone, AS_BulletHiter) {
  SNIPER_FIELD(Suffix);
  SNIPER_FIELD(DamageMult);
  SNIPER_FIELD(damageManage);
}

void DamageZone::OnFirstFrame() {
  if (!damageManage) damageManage = FindDamageManager();
}

bool DamageZone::OnHit(const platform::RaycastHit& hit, AS_Bullet& bullet,
                       const platform::Vec3& origin, const platform::Vec3& direction) {
  const bool hurt =
      DamageBody(damageManage.get(), Suffix, DamageMult, hit, bullet, origin, direction);
  PlayStrikeSound(hit.point);
  AS_BulletHiter::OnHit(hit, bullet, origin, direction);
  // The answer is DamageBody's; what the base OnHit returns is dropped.
  return hurt;
}
