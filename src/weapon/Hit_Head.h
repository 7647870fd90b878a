#pragma once

#include "weapon/DamageZone.h"

// A head zone of a human target.
class Hit_Head : public DamageZone {
  SNIPER_COMPONENT(Hit_Head)
};
