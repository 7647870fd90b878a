// The older menus' scenes as the generator writes them: every button is named after the
// handler it calls (and the value it hands on), so scripts and the bot find it by name, and
// every level button's build number stands for a level that its gameplay scene holds.
// tools/content/sniper_content/oldmenus.py writes the scenes.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "level/GameManager.h"
#include "oldmenus/MainMenu.h"
#include "oldmenus/MainMenuController_CS.h"
#include "oldmenus/OldBuildNumbers.h"
#include "oldmenus/OldMenuFixture.h"
#include "platform/ui/Button.h"

namespace {

using oldmenus_test::kClassicMenu;
using oldmenus_test::kCoinStore;
using oldmenus_test::kJetSkiMenu;
using oldmenus_test::OldMenu;
using platform::SceneObject;

class OldMenusContent : public OldMenu {
 protected:
  void Load(int buildIndex) {
    std::string error;
    ASSERT_TRUE(engine->LoadScene(buildIndex, &error)) << error;
  }
  // The jungle levels of the gameplay scene of `buildIndex`.
  size_t JungleLevels(int buildIndex) {
    Load(buildIndex);
    const GameManager* gm = scene().FindObjectOfType<GameManager>();
    return gm ? gm->levelManager.size() : 0;
  }
};

TEST_F(OldMenusContent, EveryButtonIsNamedAfterTheHandlerItCallsAndTheValueItHandsOn) {
  for (const int index : {0, kClassicMenu, kJetSkiMenu, kCoinStore}) {
    SCOPED_TRACE("build index " + std::to_string(index));
    Load(index);
    int checked = 0;
    for (SceneObject* o : scene().Objects()) {
      const auto* button = o->GetComponent<platform::Button>();
      if (!button) continue;
      // The main menu's own buttons and the level maps name their screens; those of the older
      // menus and their entry name their handler exactly.
      const bool older = index != 0 || o->name().find("OlderMenu") != std::string::npos;
      if (!older) continue;
      const auto& targets = button->onClick.targets();
      ASSERT_EQ(targets.size(), 1u) << o->Path();
      std::string expected = targets[0].method;
      if (const int* value = std::get_if<int>(&targets[0].value)) {
        expected += ' ';
        expected += std::to_string(*value);
      }
      EXPECT_EQ(o->name(), expected) << o->Path();
      ++checked;
    }
    EXPECT_GT(checked, 0);
  }
}

TEST_F(OldMenusContent, EveryLevelButtonsBuildNumberStandsForALevelItsSceneHolds) {
  const size_t levels[] = {0, JungleLevels(1), JungleLevels(2)};
  ASSERT_GT(levels[1], 0u);
  ASSERT_GT(levels[2], 0u);
  for (const int index : {kClassicMenu, kJetSkiMenu}) {
    SCOPED_TRACE("build index " + std::to_string(index));
    Load(index);
    const OldBuildNumbers* table = scene().FindObjectOfType<OldBuildNumbers>();
    ASSERT_NE(table, nullptr);
    std::vector<int> numbers{1};  // the jet-ski menu's start button
    for (SceneObject* o : scene().Objects()) {
      const auto* button = o->GetComponent<platform::Button>();
      if (!button) continue;
      const auto& target = button->onClick.targets()[0];
      if (target.method == "LoadLevel" || target.method == "ParticularLevelButton")
        numbers.push_back(std::get<int>(target.value));
    }
    ASSERT_GE(numbers.size(), 10u);
    for (const int n : numbers) {
      const OldBuildNumbers::Number* entry = table->Find(n);
      ASSERT_NE(entry, nullptr) << "build number " << n;
      ASSERT_TRUE(entry->scene == 1 || entry->scene == 2) << "build number " << n;
      EXPECT_EQ(entry->mode, static_cast<int>(GameManager::LevelType::JungleMode));
      EXPECT_GE(entry->level, 1);
      EXPECT_LE(static_cast<size_t>(entry->level), levels[entry->scene]) << "build number " << n;
    }
  }
}

}  // namespace
