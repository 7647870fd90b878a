#include "missions/vehicles/HelicopterBlades.h"

#include "level/PrefsKeys.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

SNIPER_COMPONENT_TYPE(HelicopterBlades, platform::Component) {
  SNIPER_FIELD(x);
  SNIPER_FIELD(y);
  SNIPER_FIELD(z);
  SNIPER_FIELD(allowRotate);
}

// Every object is drawn from its transform each frame, so a turning rotor needs no mark that
// it moves.
void HelicopterBlades::OnFirstFrame() {
  if (Prefs::GetInt(*this, PrefsKeys::CurrentSceneOne) == kTurningLevel) allowRotate = true;
}

void HelicopterBlades::OnFrame() {
  if (!allowRotate) return;
  transform().Rotate(platform::Vec3{x, y, z} * time().DeltaTime());
}
