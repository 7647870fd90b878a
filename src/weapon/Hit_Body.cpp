/*
 * Registers the body zone on top of DamageZone, adding no fields or methods.
 */
#include "weapon/Hit_Body.h"

SNIPER_COMPONENT_TYPE(Hit_Body, DamageZone) {}
