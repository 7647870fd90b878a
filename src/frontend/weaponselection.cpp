#include "frontend/weaponselection.h"

int weaponselection::gunumber = 1;

SNIPER_COMPONENT_TYPE(weaponselection, platform::Component) {}
