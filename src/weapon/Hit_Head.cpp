/*
 * Registers the head zone on top of DamageZone, adding no fields or methods.
 */
#include "weapon/Hit_Head.h"

SNIPER_COMPONENT_TYPE(Hit_Head, DamageZone) {}
