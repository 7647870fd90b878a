/*
 * Turns a gun number into visible models and rifle timing. On the first frame a gun just won
 * replaces the selected number, then Equip holds that number within the list and writes a
 * corrected one back to weaponselection, so the selection agrees with the gun shown. An empty list
 * changes neither the rifle nor the number.
 */
#include "weapon/gunstate.h"

#include <algorithm>
#include <string>

#include "frontend/weaponselection.h"
#include "level/GameManager.h"
#include "platform/core/Log.h"
#include "weapon/Gun.h"

SNIPER_RECORD_TYPE(gunstate::SniperManager, "SniperManager") {
  SNIPER_FIELD(gunSmall);
  SNIPER_FIELD(gunBig);
  SNIPER_FIELD(fireRate);
  SNIPER_FIELD(boltTime);
}

SNIPER_COMPONENT_TYPE(gunstate, platform::Component) {
  SNIPER_FIELD(snipers);
  SNIPER_FIELD(gunqualties);
}

namespace {

void Show(const platform::Ref<platform::SceneObject>& part, bool shown) {
  if (part) part->SetActive(shown);
}

}  // namespace

void gunstate::OnFirstFrame() {
  if (GameManager::unlockGunLevel) {
    weaponselection::gunumber = GameManager::unLockedGunNumber;
    // Used up here, so a later level start keeps the player's own choice.
    GameManager::unlockGunLevel = false;
  }
  Equip(weaponselection::gunumber);
}

void gunstate::Equip(int number) {
  if (snipers.empty()) {
    platform::Log::Line("gunstate: " + object().Path() +
                        " has no guns; the rifle keeps its own settings");
    return;
  }
  const int count = static_cast<int>(snipers.size());
  // With five guns, 0 becomes 1 and 9 becomes 5. The empty list has already returned, so the upper
  // bound is at least 1.
  const int gun = std::clamp(number, 1, count);
  if (gun != number) {
    platform::Log::Line("gunstate: there is no gun " + std::to_string(number) + " (guns 1 to " +
                        std::to_string(count) + "); gun " + std::to_string(gun) + " is equipped");
    weaponselection::gunumber = gun;
  }
  // Everything is hidden before the chosen gun is shown, so a model shared by two entries still
  // ends up visible.
  for (const SniperManager& s : snipers) {
    Show(s.gunBig, false);
    Show(s.gunSmall, false);
  }
  const SniperManager& chosen = snipers[static_cast<size_t>(gun - 1)];
  Show(chosen.gunSmall, true);
  Show(chosen.gunBig, true);
  if (Gun* rifle = gunqualties.get()) {
    rifle->FireRate = chosen.fireRate;
    rifle->BoltTime = chosen.boltTime;
  }
}
