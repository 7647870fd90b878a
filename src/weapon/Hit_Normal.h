#pragma once

#include "weapon/AS_BulletHiter.h"

// A struck surface or animal zone that only shows and sounds the strike.
class Hit_Normal : public AS_BulletHiter {
  SNIPER_COMPONENT(Hit_Normal)

 public:
  bool OnHit(const platform::RaycastHit& hit, AS_Bullet& bullet, const platform::Vec3& origin,
             const platform::Vec3& direction) override;
};
