#pragma once

#include <vector>

#include "platform/core/Component.h"

// The older menus load their levels by build number, from a build in which every level was a
// scene of its own. Here a level is an entry of a gameplay scene's level list, so this table,
// one per older menu's scene, says which scene, mode and level each of those numbers stands
// for; loading one starts that level as the main menu's level map does.
class OldBuildNumbers : public platform::Component {
  SNIPER_COMPONENT(OldBuildNumbers)

 public:
  struct Number {
    SNIPER_RECORD(Number)

   public:
    int buildNumber = 0;
    // The build index of the scene that holds the level.
    int scene = 1;
    // A GameManager::LevelType value.
    int mode = 0;
    // 1-based, in the mode's level list.
    int level = 1;
  };

  std::vector<Number> numbers;

  /// Starts the level that `buildNumber` stands for in the table of the scene `from` is in; a
  /// number the table does not hold loads nothing and is told in the log.
  static void Load(const platform::Component& from, int buildNumber);
  /// The table's entry for `buildNumber`, null when there is none.
  const Number* Find(int buildNumber) const;
};
