#pragma once

#include "weapon/DamageZone.h"

// A body zone of a human target.
class Hit_Body : public DamageZone {
  SNIPER_COMPONENT(Hit_Body)
};
