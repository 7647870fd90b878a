// The classic menu as the game ships it (build index 3): the level buttons the stored count
// opens, the fade between its two panels with its real-time cover and game-time waits, a
// level button's delayed load of the level its build number stands for, and the store pages.

#include "oldmenus/MainMenu.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "level/PrefsKeys.h"
#include "oldmenus/OldMenuFixture.h"
#include "platform/ui/Widgets.h"

namespace {

using oldmenus_test::kClassicMenu;
using oldmenus_test::OldMenu;

constexpr char kMainPanel[] = "Canvas/MainPanel";
constexpr char kLevelsPanel[] = "Canvas/LevelsPanel";
constexpr char kCover[] = "Canvas/AlphaPanel";
constexpr char kLoading[] = "Canvas/Loading";

class ClassicMenu : public OldMenu {
 protected:
  MainMenu* menu() { return scene().FindObjectOfType<MainMenu>(); }
  // Level n's button takes presses; the panel it is on may be hidden.
  bool LevelOpen(int n) {
    const platform::SceneObject* o = menu()->LevelsButton[static_cast<size_t>(n - 1)].get();
    EXPECT_EQ(o->name(), "LoadLevel " + std::to_string(n));
    return o->GetComponent<platform::Button>()->interactable;
  }
  float CoverAlpha() { return menu()->AlphaPanel->GetComponent<platform::Image>()->color.a; }
  int Clicks() const {
    int n = 0;
    for (const std::string& s : audio.Played()) n += s.find("button tap") != std::string::npos;
    return n;
  }
};

TEST_F(ClassicMenu, TheStoredCountOpensLevelButtonsFromTheFirstAndLeavesTheRestAsTheSceneHasThem) {
  struct Case {
    const char* name;
    std::optional<int> stored;
    int opened;  // buttons 1 to this are made interactable
  };
  const Case cases[] = {{"nothing stored", std::nullopt, 0},
                        {"three", 3, 3},
                        {"every one", 10, 10},
                        {"more than there are", 40, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    if (c.stored) store->SetInt(PrefsKeys::LevelsUnlocked, *c.stored);
    std::string error;
    ASSERT_TRUE(engine->LoadScene(kClassicMenu, &error)) << error;
    ASSERT_EQ(menu()->LevelsButton.size(), 10u);
    std::vector<bool> asTheSceneHasIt;
    for (int n = 1; n <= 10; ++n) asTheSceneHasIt.push_back(LevelOpen(n));
    // The scene keeps the first level open, and only that one.
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(asTheSceneHasIt[n - 1], n == 1) << "level " << n;
    engine->RunFrame();
    EXPECT_EQ(menu()->MaxLevelsUnlocked, static_cast<float>(c.stored.value_or(0)));
    for (int n = 1; n <= 10; ++n)
      EXPECT_EQ(LevelOpen(n), n <= c.opened || asTheSceneHasIt[n - 1]) << "level " << n;
  }
  EXPECT_FALSE(store->HasKey(PrefsKeys::CurrentSceneOne)) << "the menu writes nothing";
}

TEST_F(ClassicMenu, PlayFadesToTheLevelPanelTheCoverOnTheRealClockTheSwapOnTheGamesAndBackAgain) {
  Open(kClassicMenu);
  EXPECT_FALSE(Shown(kCover));
  EXPECT_EQ(CoverAlpha(), 0);
  EXPECT_EQ(engine->time().TimeScale(), 1);
  // At half speed the cover darkens in one real second but the panels change after one
  // second of game time.
  engine->time().SetTimeScale(0.5f);
  audio.Clear();
  ASSERT_TRUE(Tap("PlayButton"));
  EXPECT_EQ(Clicks(), 1);
  EXPECT_TRUE(Shown(kCover));
  Run(0.5);
  EXPECT_GT(CoverAlpha(), 0.3);
  EXPECT_LT(CoverAlpha(), 0.95);
  Run(0.55);
  EXPECT_NEAR(CoverAlpha(), 1, 1e-6);
  EXPECT_TRUE(Shown(kMainPanel)) << "the game's second has not passed";
  Run(1.0);
  EXPECT_FALSE(Shown(kMainPanel));
  EXPECT_TRUE(Shown(kLevelsPanel));
  Run(1.05);
  EXPECT_NEAR(CoverAlpha(), 0, 1e-6);
  EXPECT_TRUE(Shown(kCover)) << "the cover goes a game second after its uncovering began";
  Run(1.0);
  EXPECT_FALSE(Shown(kCover));

  engine->time().SetTimeScale(1);
  ASSERT_TRUE(Tap("BackToMM"));
  Run(1.05);
  EXPECT_TRUE(Shown(kMainPanel));
  EXPECT_FALSE(Shown(kLevelsPanel));
  Run(1.05);
  EXPECT_FALSE(Shown(kCover));
  EXPECT_EQ(CoverAlpha(), 0);
  EXPECT_EQ(Clicks(), 2);
}

TEST_F(ClassicMenu,
       ALevelButtonLoadsItsLevelASecondLaterAndASecondPressBeforeThatLoadsTheSameLevel) {
  store->SetInt(PrefsKeys::LevelsUnlocked, 4);
  Open(kClassicMenu);
  ASSERT_TRUE(Tap("PlayButton"));
  Run(2.1);
  ASSERT_TRUE(Tap("LoadLevel 4"));
  Run(0.5);
  ASSERT_TRUE(Tap("LoadLevel 4"));
  Run(0.45);
  EXPECT_FALSE(Shown(kLoading));
  EXPECT_EQ(scene().buildIndex(), kClassicMenu);
  Run(0.1);
  // Build number 4 stands for jungle level 4, in Red Canyon.
  EXPECT_EQ(scene().buildIndex(), 2);
  EXPECT_EQ(MainMenuController::modeType, 0);
  EXPECT_EQ(store->GetInt(PrefsKeys::CurrentSceneOne, 0), 4);
  Run(0.6);
  EXPECT_EQ(scene().buildIndex(), 2) << "the second press went with the menu";
}

TEST_F(ClassicMenu, MoreAndRateOpenTheStorePagesWithAClick) {
  Open(kClassicMenu);
  audio.Clear();
  ASSERT_TRUE(Tap("More"));
  ASSERT_TRUE(Tap("Rate"));
  ASSERT_EQ(links.opened().size(), 2u);
  EXPECT_NE(links.opened()[0].find("developer"), std::string::npos);
  EXPECT_NE(links.opened()[1].find("details"), std::string::npos);
  EXPECT_EQ(Clicks(), 2);
}

}  // namespace
