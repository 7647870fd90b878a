#include "weapon/Hit_Body.h"

#include "targets/DamageManager.h"
#include "weapon/AS_Bullet.h"

SNIPER_COMPONENT_TYPE(Hit_Body, AS_BulletHiter) {
  t.Field("Suffix", &Hit_Body::Suffix);
  t.Field("DamageMult", &Hit_Body::DamageMult);
  t.Field("damageManage", &Hit_Body::damageManage);
}

void Hit_Body::OnFirstFrame() {
  if (!damageManage) damageManage = FindDamageManager();
}

void Hit_Body::OnHit(const platform::RaycastHit& hit, AS_Bullet& bullet,
                     const platform::Vec3& origin, const platform::Vec3& direction) {
  DamageBody(damageManage.get(), Suffix, DamageMult, hit, bullet, origin, direction);
  PlayStrikeSound(hit.point);
  AS_BulletHiter::OnHit(hit, bullet, origin, direction);
}
