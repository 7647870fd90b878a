/*
 * On activation, hides the interface object if one is set and starts the game manager's
 * LevelComplete sequence, passing the whole-number timer as a float.
 */
#include "missions/sabotage/completecall.h"

#include "level/GameManager.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"

SNIPER_COMPONENT_TYPE(completecall, platform::Component) {
  SNIPER_FIELD(ui);
  SNIPER_FIELD(timer);
}

void completecall::OnActivate() {
  if (ui) ui->SetActive(false);
  if (GameManager* gm = GameManager::instance.get())
    gm->StartSequence("LevelComplete", static_cast<float>(timer));
}
