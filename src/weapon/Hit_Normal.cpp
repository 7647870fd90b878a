/*
 * Sounds the strike at the point of impact, then hands the hit to the base class and returns its
 * answer unchanged.
 */
#include "weapon/Hit_Normal.h"

SNIPER_COMPONENT_TYPE(Hit_Normal, AS_BulletHiter) {}

bool Hit_Normal::OnHit(const platform::RaycastHit& hit, AS_Bullet& bullet,
                       const platform::Vec3& origin, const platform::Vec3& direction) {
  PlayStrikeSound(hit.point);
  return AS_BulletHiter::OnHit(hit, bullet, origin, direction);
}
