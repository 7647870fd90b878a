// Choosing a mode and a level on the menu the game ships, and the start of play: which level
// buttons are playable, what a level button writes and scales, the loading splash and its
// hints, the drawn gameplay scene, free roam, and the return onto the mode screen after a
// mode's last level.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "frontend/MainMenuController.h"
#include "frontend/MenuFixture.h"
#include "frontend/loading.h"
#include "level/PrefsKeys.h"
#include "platform/tween/TweenComponents.h"
#include "platform/ui/Text.h"

namespace {

using frontend_test::Menu;
using Calls = std::vector<std::string>;

constexpr const char* kModes[] = {"JungleMode", "SafariMode", "ChallangeMode", "FreeRoamMode",
                                  "ProMode"};
// Level numbers run from 1 to this value, both included. Playable() expects a button for each of
// them, so a shorter map fails there.
constexpr int kLevels = 22;

class Levels : public Menu {
 protected:
  // Any mode name other than the first three falls through to the ProMode list, so a mistyped name
  // shows up as a failed name check and not as a null.
  platform::Button* LevelButton(const std::string& mode, int level) {
    const std::vector<platform::Ref<platform::SceneObject>>& buttons =
        mode == "JungleMode"      ? menu->levels
        : mode == "SafariMode"    ? menu->levels_jeepSafari
        : mode == "ChallangeMode" ? menu->levels_Challange
                                  : menu->levels_ProMode;
    // Levels count from 1 and the list from 0, so level 22 is element 21. A number outside the
    // list gives null without failing the test by itself.
    if (level < 1 || level > static_cast<int>(buttons.size())) return nullptr;
    platform::SceneObject* o = buttons[static_cast<size_t>(level - 1)].get();
    // Checks that the list is in level order: element 1 of the safari list must be the object
    // "SafariMode Level 2". An empty slot reads as "" and fails too.
    EXPECT_EQ(o ? o->name() : "", mode + " Level " + std::to_string(level));
    return o ? o->GetComponent<platform::Button>() : nullptr;
  }
  // Playable level numbers of a mode's map, as its buttons say.
  std::vector<int> Playable(const char* mode) {
    std::vector<int> out;
    for (int n = 1; n <= kLevels; ++n) {
      platform::Button* b = LevelButton(mode, n);
      // EXPECT and not ASSERT, because gtest's fatal checks need a function that returns void; the
      // null test below keeps a missing button from being dereferenced.
      EXPECT_NE(b, nullptr) << mode << " " << n;
      if (b && b->interactable) out.push_back(n);
    }
    return out;
  }
  // From the main menu to the map of `mode`, by the mode screen.
  void ToMap(const char* mode) {
    // Needs the main menu up. Each wait outlasts the lead-in and the fade, since a navigation tap
    // during a transition is ignored.
    ASSERT_TRUE(Tap("MMToModeSelection"));
    Run(2);
    ASSERT_TRUE(Tap(std::string("Mode ") + mode));
    Run(2);
  }
  // The path must name an object that carries a Text, as neither lookup is checked.
  std::string Text(const std::string& path) {
    return scene().Find(path)->GetComponent<platform::Text>()->text;
  }
};

// UpTo(3) is {1, 2, 3}, the same ascending order Playable() returns; UpTo(0) is empty.
std::vector<int> UpTo(int n) {
  std::vector<int> out;
  for (int k = 1; k <= n; ++k) out.push_back(k);
  return out;
}

TEST_F(Levels, AFreshStoreHasLevelOneOfEveryModePlayableAndUnlocksOpenTheirButtons) {
  Open();
  for (const char* mode : {"JungleMode", "SafariMode", "ChallangeMode", "ProMode"})
    EXPECT_EQ(Playable(mode), std::vector<int>{1}) << mode;
  EXPECT_EQ(menu->levelToLoad, 1);

  store->SetInt(PrefsKeys::MaxSceneOne, 3);
  store->SetInt(PrefsKeys::LevelUnlockedSafari, kLevels);
  store->SetInt(PrefsKeys::LevelUnlockedChallange, 30);  // more than the map has
  store->SetInt(PrefsKeys::LevelUnlockedProMode, 2);
  // The scene is loaded again over the same store, so the expectations below see the menu start
  // from the new values.
  Open();
  EXPECT_EQ(Playable("JungleMode"), UpTo(3));
  EXPECT_EQ(Playable("SafariMode"), UpTo(kLevels));
  EXPECT_EQ(Playable("ChallangeMode"), UpTo(kLevels));
  EXPECT_EQ(Playable("ProMode"), UpTo(2));
  EXPECT_EQ(menu->levelToLoad, 3) << "the furthest jungle level comes first";
  EXPECT_EQ(menu->MapOneParts, 3);
}

TEST_F(Levels, ALockedLevelCannotBeTapped) {
  store->SetInt(PrefsKeys::MaxSceneOne, 2);
  OpenOnMainMenu();
  ToMap("JungleMode");
  EXPECT_FALSE(Tap("JungleMode Level 3"));
  // Longer than the 3 s between a level tap and its load, so a load started by mistake would have
  // been noted by now.
  Run(4);
  EXPECT_EQ(loads, std::vector<int>{});
  // The unlocked neighbour takes the tap, which shows that the map was up and the refusal above
  // came from the lock.
  EXPECT_TRUE(Tap("JungleMode Level 2"));
}

TEST_F(Levels, ALevelButtonWritesTheLevelScalesItselfAndStartsPlayInTheDrawnScene) {
  store->SetInt(PrefsKeys::LevelUnlockedSafari, 4);
  OpenOnMainMenu();
  ToMap("SafariMode");
  // Choosing the mode has already set its number, before any level is tapped.
  EXPECT_EQ(MainMenuController::modeType, 1);
  ads->calls.clear();
  audio.Clear();
  ASSERT_TRUE(Tap("SafariMode Level 2"));
  EXPECT_EQ(store->GetInt(PrefsKeys::CurrentSceneOne), 2);
  // All the map's buttons are checked, so a second enlarged one would fail as well.
  for (int n = 1; n <= kLevels; ++n)
    EXPECT_FLOAT_EQ(LevelButton("SafariMode", n)->object().transform().localScale().x,
                    n == 2 ? 1.2f : 1.0f)
        << n;
  EXPECT_EQ(Clicks(), 1);
  EXPECT_TRUE(Shown("Canvas/Loading"));
  EXPECT_NE(Text("Canvas/LevelSelection SafariMode/About"), "");
  EXPECT_EQ(AdCalls(), (Calls{"interstitial 8", "hide banner"}));
  // The splash's hints change every half second.
  const std::string hint = "Canvas/Loading/GameLoadText/Hint";
  // 0.45 s and then 0.55 s after the tap, either side of the first hint at 0.5 s.
  Run(0.45);
  EXPECT_EQ(Text(hint), "");
  Run(0.1);
  EXPECT_NE(Text(hint), "");
  // This ends 2.95 s after the tap and the next step 3.05 s after it, which brackets the load at 3
  // s.
  Run(2.4);
  EXPECT_EQ(loads, std::vector<int>{});
  Run(0.1);
  ASSERT_EQ(loads.size(), 1u);
  // Either gameplay scene is right here, because the choice is a random draw.
  EXPECT_TRUE(loads[0] == 1 || loads[0] == 2) << loads[0];
  EXPECT_EQ(MainMenuController::modeType, 1);
  EXPECT_EQ(store->GetInt(PrefsKeys::CurrentSceneOne), 2);
}

TEST_F(Levels, TheGameplaySceneIsDrawnFromTheSeededSource) {
  std::set<int> drawn;
  std::vector<int> first;
  // Seed 1 comes first and last, so the two ends of `first` compare equal draws, while the seeds
  // between give both scenes a chance to appear.
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 1u}) {
    // Seeded before the menu opens, so that anything drawn on the way to the level comes from the
    // same sequence in both rounds with seed 1.
    engine.SetSeed(seed);
    OpenOnMainMenu();
    ToMap("JungleMode");
    ASSERT_TRUE(Tap("JungleMode Level 1"));
    Run(3.1);
    // Opening the menu empties `loads`, so each round sees its own load only.
    ASSERT_EQ(loads.size(), 1u);
    drawn.insert(loads[0]);
    first.push_back(loads[0]);
  }
  EXPECT_EQ(drawn, (std::set<int>{1, 2}));
  EXPECT_EQ(first.front(), first.back()) << "the same seed draws the same scene";
}

TEST_F(Levels, FreeRoamGoesStraightFromTheModesToLoadingWithoutWritingALevel) {
  // A level left from earlier play; it must still be 7 at the end.
  store->SetInt(PrefsKeys::CurrentSceneOne, 7);
  OpenOnMainMenu();
  ASSERT_TRUE(Tap("MMToModeSelection"));
  Run(2);
  ads->calls.clear();
  ASSERT_TRUE(Tap("Mode FreeRoamMode"));
  // The 1.2 s lead-in of the mode screen plus the fade, whose length is read from the scene so
  // that the test follows it.
  const double finalStep = 1.2 + menu->fadePanel->duration;
  Run(finalStep + 0.05);
  EXPECT_TRUE(Shown("Canvas/Loading"));
  EXPECT_FALSE(Shown("Canvas/ModeSelection"));
  EXPECT_EQ(MainMenuController::modeType, 3);
  EXPECT_EQ(AdCalls(), (Calls{"hide banner", "interstitial 2"}));
  // Counted from the final step, this reaches 2.95 s and the next run 3.05 s, so loading takes 3 s
  // here too.
  Run(2.9);
  EXPECT_EQ(loads, std::vector<int>{});
  EXPECT_EQ(Text("Canvas/Loading/GameLoadText/Hint"), "") << "no loading hints";
  Run(0.1);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(store->GetInt(PrefsKeys::CurrentSceneOne), 7);
}

TEST_F(Levels, NothingStartsWithNoLevelChosen) {
  OpenOnMainMenu();
  // Set after opening, because the menu picks a level itself as it opens (1 on a fresh store).
  menu->levelToLoad = 0;
  menu->StartLevel();
  Run(4);
  EXPECT_EQ(loads, std::vector<int>{});
  EXPECT_FALSE(Shown("Canvas/Loading"));
}

TEST_F(Levels, AfterAModesLastLevelTheMenuOpensOnTheModesAndOnlyOnce) {
  // A static flag, so it outlives the scene load; the first opening uses it up, and the second one
  // below gets the start screen.
  MainMenuController::showModeSelection = true;
  Open();
  EXPECT_FALSE(MainMenuController::showModeSelection);
  EXPECT_FALSE(Shown("Canvas/Loading"));
  EXPECT_FALSE(Shown("Canvas/MainMenu"));
  EXPECT_TRUE(Shown("Canvas/ModeSelection"));
  EXPECT_TRUE(menu->ModeSelectionPanel->GetComponent<platform::TweenElement>()->isOpen);
  Run(1);
  // A tap that is taken shows the mode screen is usable and not merely visible.
  EXPECT_TRUE(Tap("Mode JungleMode"));
  // Coming back from anywhere else shows the start screen again.
  Open();
  EXPECT_TRUE(Shown("Canvas/Loading"));
  EXPECT_FALSE(Shown("Canvas/ModeSelection"));
}

// The start screen's hints in order, one every 1.5 s, stopping on the last; the level-loading
// hints drawn from the first four only, one less than the list holds.
TEST_F(Levels, LoadingScreenHints) {
  Open();
  auto* screen = menu->loadingSplash->GetComponent<loading>();
  ASSERT_NE(screen, nullptr);
  const std::vector<std::string> hints = screen->textToShowStartScreenText;
  ASSERT_GE(hints.size(), 2u);
  EXPECT_EQ(screen->startScreenText->text, hints[0]);
  Run(1.45);
  EXPECT_EQ(screen->startScreenText->text, hints[0]);
  Run(0.1);
  EXPECT_EQ(screen->startScreenText->text, hints[1]);
  // With n hints the last one appears at 1.5 × (n − 1) s, so this wait runs past it and would
  // catch a wrap back to the first.
  Run(1.5 * static_cast<double>(hints.size()));
  EXPECT_EQ(screen->startScreenText->text, hints.back());

  screen->object().SetActive(true);
  screen->textToShowGameLoadScreenText = {"only"};
  // A marker that is no hint, so any change of the text can be told from none; it also serves the
  // longer list below.
  screen->gameLoadScreenText->SetText("-");
  screen->GameTextLoader();
  Run(2);
  EXPECT_EQ(screen->gameLoadScreenText->text, "-") << "a list of one changes nothing";

  std::vector<std::string> many;
  // Forty distinct names, so a draw from beyond the first four would show in `seen`.
  for (int k = 0; k < 40; ++k) many.push_back("hint " + std::to_string(k));
  screen->textToShowGameLoadScreenText = many;
  screen->GameTextLoader();
  Run(0.45);
  EXPECT_EQ(screen->gameLoadScreenText->text, "-");
  std::set<std::string> seen;
  for (int k = 0; k < 39; ++k) {
    // The first step lands at 0.55 s and the rest follow at 0.5 s, so each reading falls about
    // 0.05 s after a change is due. If the draws are even, 39 readings miss one of four hints
    // about 5 times in 100,000.
    Run(k == 0 ? 0.1 : 0.5);
    seen.insert(screen->gameLoadScreenText->text);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"hint 0", "hint 1", "hint 2", "hint 3"}));
}

}  // namespace
