/*
 * Turns an old build number into the start of a level. The static call finds the table in the
 * caller's scene, looks the number up, stores the entry's mode and level, and only then requests
 * its scene.
 */
#include "oldmenus/OldBuildNumbers.h"

#include <string>

#include "frontend/MainMenuController.h"
#include "level/PrefsKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

SNIPER_RECORD_TYPE(OldBuildNumbers::Number, "Number") {
  SNIPER_FIELD(buildNumber);
  SNIPER_FIELD(scene);
  SNIPER_FIELD(mode);
  SNIPER_FIELD(level);
}

SNIPER_COMPONENT_TYPE(OldBuildNumbers, platform::Component) {
  SNIPER_FIELD(numbers);
}

const OldBuildNumbers::Number* OldBuildNumbers::Find(int buildNumber) const {
  // The first match wins when a number is listed twice. The pointer leads into `numbers`, so it
  // holds only until that list changes.
  for (const Number& n : numbers)
    if (n.buildNumber == buildNumber) return &n;
  return nullptr;
}

void OldBuildNumbers::Load(const platform::Component& from, int buildNumber) {
  const OldBuildNumbers* table = from.scene().FindObjectOfType<OldBuildNumbers>();
  // A scene without a table ends like an unknown number: one log line, and neither mode nor level
  // is touched.
  const Number* number = table ? table->Find(buildNumber) : nullptr;
  if (!number) {
    platform::Log::Line("No level has build number " + std::to_string(buildNumber) + " in " +
                        from.scene().name() + ": nothing is loaded");
    return;
  }
  // The chosen level crosses the load as the main menu's start of play hands it over.
  MainMenuController::modeType = number->mode;
  Prefs::SetInt(from, PrefsKeys::CurrentSceneOne, number->level);
  from.scene().engine().RequestLoadScene(number->scene);
}
