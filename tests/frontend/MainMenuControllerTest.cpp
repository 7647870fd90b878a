// The menu's screens and the faded transitions between them, played on the menu scene the game
// ships: the start screen, the guard against taps during a transition, each transition's
// lead-in, fade and final step with its click and its ads, the instant way back to the main
// menu, the coins, the store pages and quitting.

#include "frontend/MainMenuController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/MenuFixture.h"
#include "level/PrefsKeys.h"
#include "platform/tween/TweenComponents.h"
#include "platform/ui/Text.h"

namespace {

using frontend_test::Menu;
using Calls = std::vector<std::string>;

constexpr char kMainMenu[] = "Canvas/MainMenu";
constexpr char kGunPanel[] = "Canvas/GunSelection";
constexpr char kModePanel[] = "Canvas/ModeSelection";
constexpr char kStatusBar[] = "Canvas/StatusBar";
constexpr char kLoading[] = "Canvas/Loading";
constexpr char kFade[] = "Canvas/Fade";
constexpr char kGunCamera[] = "GunCamera";
constexpr char kJungleMap[] = "Canvas/LevelSelection JungleMode";
constexpr char kSafariMap[] = "Canvas/LevelSelection SafariMode";

TEST_F(Menu, TheStartScreenGivesWayToTheMainMenuAfterNineSecondsAndTheBannerComesAtTwo) {
  store->SetInt(PrefsKeys::totalcoins, 1234);
  Open();
  EXPECT_TRUE(Shown(kLoading));
  EXPECT_FALSE(Shown(kMainMenu));
  EXPECT_EQ(menu->coins->text, "1234");
  Run(1.9);
  EXPECT_EQ(AdCalls(), Calls{});
  Run(0.2);
  EXPECT_EQ(AdCalls(), Calls{"banner 1"});
  Run(6.8);  // 8.9 s
  EXPECT_TRUE(Shown(kLoading));
  EXPECT_FALSE(Tap("Play")) << "the main menu is not there yet";
  Run(0.2);
  EXPECT_FALSE(Shown(kLoading));
  EXPECT_TRUE(Shown(kMainMenu));
  // Its buttons are on their way in.
  for (const auto& button : menu->mainmenuButtonsTween) EXPECT_TRUE(button->isOpen);
  EXPECT_EQ(menu->sceneLoader, 0);
}

// Each guarded transition from the screen it leaves: its click, its lead-in before the fade
// covers, and once the fade uncovers, the screens and the ads of its final step (a new banner
// first hides the one of the main menu).
struct Transition {
  const char* name;
  std::vector<const char*> before;  // taps (each followed by 3 s) that reach the screen
  const char* tap;
  bool click;
  double leadIn;
  std::vector<const char*> shown;
  std::vector<const char*> hidden;
  Calls ads;
};

TEST_F(Menu, EachTransitionLeadsInCoversUncoversAndEndsAsItsTableSays) {
  const Transition cases[] = {
      {"Play",
       {},
       "Play",
       true,
       1.0,
       {kGunPanel, kGunCamera},
       {kMainMenu},
       {"hide banner", "banner 1", "interstitial 1"}},
      {"main menu to modes",
       {},
       "MMToModeSelection",
       false,
       1.0,
       {kModePanel},
       {kMainMenu, kGunCamera},
       {"hide banner", "banner 1", "interstitial 1"}},
      {"gun screen forward",
       {"Play"},
       "GunSelectionToModeSelection",
       true,
       1.0,
       {kModePanel},
       {kGunPanel, kGunCamera},
       {"interstitial 9"}},
      {"gun screen back",
       {"Play"},
       "GunSelectionBack",
       true,
       1.5,
       {kMainMenu},
       {kGunPanel, kGunCamera},
       {}},
      {"mode screen back",
       {"MMToModeSelection"},
       "ModeSelectionBack",
       true,
       1.2,
       {kGunPanel, kGunCamera},
       {kModePanel},
       {}},
      {"a mode's map",
       {"MMToModeSelection"},
       "Mode SafariMode",
       true,
       1.2,
       {kSafariMap},
       {kModePanel, kStatusBar, kJungleMap},
       {"interstitial 2"}},
  };
  for (const Transition& c : cases) {
    SCOPED_TRACE(c.name);
    OpenOnMainMenu();
    for (const char* step : c.before) {
      ASSERT_TRUE(Tap(step)) << step;
      Run(3);
    }
    audio.Clear();
    ads->calls.clear();
    ASSERT_TRUE(Tap(c.tap));
    EXPECT_TRUE(menu->inTWeen);
    EXPECT_EQ(Clicks(), c.click ? 1 : 0);
    const double fade = menu->fadePanel->duration;
    Run(c.leadIn - 0.05);
    EXPECT_FALSE(Shown(kFade)) << "still leading in";
    Run(0.1);
    EXPECT_TRUE(Shown(kFade)) << "the fade covers";
    EXPECT_TRUE(menu->inTWeen);
    Run(fade);
    EXPECT_FALSE(menu->inTWeen);
    for (const char* path : c.shown) EXPECT_TRUE(Shown(path)) << path;
    for (const char* path : c.hidden) EXPECT_FALSE(Shown(path)) << path;
    EXPECT_EQ(AdCalls(), c.ads);
    Run(1);
    EXPECT_FALSE(Shown(kFade)) << "uncovered and gone";
    EXPECT_EQ(Clicks(), c.click ? 1 : 0);
  }
}

TEST_F(Menu, ASecondNavigationTapDuringATransitionDoesNothingAndPlaysNoClick) {
  OpenOnMainMenu();
  ASSERT_TRUE(Tap("Play"));
  ASSERT_EQ(Clicks(), 1);
  Run(0.5);
  // The main menu's other way out, and the same tap again, while the buttons leave.
  menu->MMToModeSelection();
  menu->Play();
  EXPECT_EQ(Clicks(), 1);
  Run(2.5);
  EXPECT_TRUE(Shown(kGunPanel));
  EXPECT_FALSE(Shown(kModePanel));
  // And on the gun screen, the forward and back buttons together.
  audio.Clear();
  ASSERT_TRUE(Tap("GunSelectionToModeSelection"));
  EXPECT_TRUE(Tap("GunSelectionBack")) << "the button still takes the press";
  EXPECT_EQ(Clicks(), 1);
  Run(3);
  EXPECT_TRUE(Shown(kModePanel));
  EXPECT_FALSE(Shown(kMainMenu));
}

TEST_F(Menu, BackFromAMapCoversAtTheTapAndOpensTheModesOneFadeLater) {
  OpenOnMainMenu();
  ASSERT_TRUE(Tap("MMToModeSelection"));
  Run(3);
  ASSERT_TRUE(Tap("Mode JungleMode"));
  Run(3);
  ASSERT_TRUE(Shown(kJungleMap));
  audio.Clear();
  ASSERT_TRUE(Tap("LevelselectionBack"));
  EXPECT_EQ(Clicks(), 1);
  EXPECT_TRUE(Shown(kFade)) << "no lead-in";
  auto* modes = menu->ModeSelectionPanel->GetComponent<platform::TweenElement>();
  Run(menu->fadePanel->duration - 0.05);
  EXPECT_FALSE(Shown(kModePanel));
  Run(0.1);
  EXPECT_TRUE(Shown(kModePanel));
  EXPECT_TRUE(modes->isOpen);
  EXPECT_FALSE(Shown(kJungleMap));
  EXPECT_TRUE(Shown(kStatusBar));
  EXPECT_FALSE(menu->inTWeen);
}

// Back to the main menu from a map is a switch on the next frame, without the guard, a fade
// or a sound. As the rules have it, the main menu would come back without its buttons (they
// left with the transition out of it) and without the status bar, and a safari, challenge or
// pro map would stay over it: a dead end. It comes back whole instead.
TEST_F(Menu, BackToTheMainMenuIsInstantAndTheMainMenuComesBackWhole) {
  for (const char* mode : {"Mode JungleMode", "Mode ProMode"}) {
    SCOPED_TRACE(mode);
    OpenOnMainMenu();
    ASSERT_TRUE(Tap("MMToModeSelection"));
    Run(3);
    ASSERT_TRUE(Tap(mode));
    Run(3);
    audio.Clear();
    menu->inTWeen = true;  // the switch goes by even while a transition is marked
    ASSERT_TRUE(Tap("BackToMM"));
    EXPECT_FALSE(Shown(kMainMenu)) << "the next frame";
    engine.RunFrame();
    EXPECT_TRUE(Shown(kMainMenu));
    EXPECT_FALSE(Shown(kJungleMap));
    EXPECT_FALSE(Shown("Canvas/LevelSelection ProMode"));
    EXPECT_FALSE(Shown(kFade));
    EXPECT_TRUE(menu->inTWeen) << "untouched";
    EXPECT_EQ(Clicks(), 0);
    EXPECT_TRUE(Shown(kStatusBar));
    for (const auto& button : menu->mainmenuButtonsTween) EXPECT_TRUE(button->isOpen);
    menu->inTWeen = false;
    Run(1);
    EXPECT_TRUE(Tap("Play")) << "the way on is there";
  }
}

TEST_F(Menu, CoinsStorePagesAndQuit) {
  OpenOnMainMenu();
  store->SetInt(PrefsKeys::totalcoins, 700);
  menu->CoinsUpdate();
  EXPECT_EQ(menu->coins->text, "700");
  ASSERT_TRUE(Tap("More"));
  ASSERT_TRUE(Tap("Rate"));
  ASSERT_EQ(links.opened().size(), 2u);
  EXPECT_EQ(links.opened()[0], menu->developerPage);
  EXPECT_EQ(links.opened()[1], menu->gamePage);
  EXPECT_NE(menu->developerPage, menu->gamePage);
  EXPECT_EQ(Clicks(), 2);
  // The free coins go to the ad manager's rewarded video, with the menu as the listener.
  ASSERT_TRUE(Tap("RewardClick"));
  EXPECT_EQ(AdCalls(), Calls{"rewarded 15"});
  EXPECT_EQ(Clicks(), 3);
  menu->PlayWoshSound();
  EXPECT_EQ(audio.Played().back(), "whoosh");
  EXPECT_FALSE(engine.quitRequested());
  ASSERT_TRUE(Tap("Quit"));
  EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
