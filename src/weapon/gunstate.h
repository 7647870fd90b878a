#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

class Gun;

// Puts the equipped gun in the player's hands when a level starts: shows that gun's models and
// gives the rifle its fire rate and bolt timing. A gun just won at a level's end becomes the
// equipped one.
class gunstate : public platform::Component {
  SNIPER_COMPONENT(gunstate)

 public:
  // One gun of the shop, in gun-number order.
  struct SniperManager {
    SNIPER_RECORD(SniperManager)
    platform::Ref<platform::SceneObject> gunSmall;
    platform::Ref<platform::SceneObject> gunBig;
    float fireRate = 0;
    float boltTime = 0;
  };

  std::vector<SniperManager> snipers;
  platform::Ref<Gun> gunqualties;

  // Equips gun `number` (1-based) now. A number without an entry equips the nearest gun that
  // has one, keeps that as the equipped number and says so in the log.
  void Equip(int number);

 protected:
  void OnFirstFrame() override;
};
