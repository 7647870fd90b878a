#include "weapon/Hit_Head.h"

#include "targets/DamageManager.h"
#include "weapon/AS_Bullet.h"

SNIPER_COMPONENT_TYPE(Hit_Head, AS_BulletHiter) {
  t.Field("Suffix", &Hit_Head::Suffix);
  t.Field("DamageMult", &Hit_Head::DamageMult);
  t.Field("damageManage", &Hit_Head::damageManage);
}

void Hit_Head::OnFirstFrame() {
  if (!damageManage) damageManage = FindDamageManager();
}

void Hit_Head::OnHit(const platform::RaycastHit& hit, AS_Bullet& bullet,
                     const platform::Vec3& origin, const platform::Vec3& direction) {
  DamageBody(damageManage.get(), Suffix, DamageMult, hit, bullet, origin, direction);
  PlayStrikeSound(hit.point);
  AS_BulletHiter::OnHit(hit, bullet, origin, direction);
}
