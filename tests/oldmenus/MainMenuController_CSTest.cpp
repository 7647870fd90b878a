// The jet-ski menu as the game ships it (build index 4): the sound and music switches that
// start on whatever was stored, the chooser showing one model, the level strip dragged by a
// pointer and held within its range, the screens each handler shows and hides under its fade,
// and the levels its buttons start.

#include "oldmenus/MainMenuController_CS.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "level/PrefsKeys.h"
#include "oldmenus/OldMenuFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"

namespace {

using oldmenus_test::kJetSkiMenu;
using oldmenus_test::OldMenu;

// Opens the jet-ski menu scene on the manual clock, presses its buttons by name, and reads the
// results back from the controller's fields, the scene objects and the preference store. Screens
// are reached in order, from the play button to the chooser to the level strip, with waits that
// outlast the one-second fade. Strip tests feed mouse and touch input a frame at a time, because
// the strip moves and is put back in range as frames run. The store file lasts through Restart(),
// so values written in one pass of a loop are still there in the next.
constexpr char kStrip[] = "Canvas/LevelSelection/Band/Strip";
constexpr char kChooser[] = "Canvas/JetSkiSelection";
constexpr char kLevels[] = "Canvas/LevelSelection";
constexpr char kFading[] = "Canvas/Fading";

// Helpers look their objects up again at each call, since Restart() replaces the engine, the scene
// and the input system; a reference kept across it would dangle.
class JetSkiMenu : public OldMenu {
 protected:
  // Dereferences the search result at once, so the menu scene must be loaded; once a level has
  // replaced the scene, this must not be called.
  MainMenuController_CS& menu() { return *scene().FindObjectOfType<MainMenuController_CS>(); }
  float Volume(size_t k) {
    return menu().getSounds[k]->GetComponent<platform::AudioSource>()->volume;
  }
  // Pictures are compared by sprite name; an image with no sprite gives an empty string.
  std::string Picture(const char* button) {
    const auto* image =
        scene().Find(std::string("Canvas/") + button)->GetComponent<platform::Image>();
    return image->sprite ? image->sprite->name() : "";
  }
  float StripX() {
    return scene().Find(kStrip)->GetComponent<platform::RectTransform>()->anchoredPosition.x;
  }
  void SetStripX(float x) {
    scene().Find(kStrip)->GetComponent<platform::RectTransform>()->anchoredPosition = {x, 0, 0};
  }
  // Opens the menu on the level strip, its fade run out.
  void OpenOnLevels() {
    // Each wait is 1.1 seconds against a fade of one second, so the cover is gone before the next
    // press.
    Open(kJetSkiMenu);
    Run(1.1);
    ASSERT_TRUE(Tap("PlayButton"));
    Run(1.1);
    ASSERT_TRUE(Tap("SelectLevelButton"));
    Run(1.1);
  }
  platform::Input& in() { return input->input(); }
};

TEST_F(JetSkiMenu, TheSwitchesStartOnWhateverWasStoredAndTheirFirstPressTurnsThemOffAndStores0) {
  struct Case {
    const char* name;
    std::optional<int> stored;
  };
  // "nothing stored" has to come first: the passes share one preference file, and each ends with
  // both switches stored as 1.
  for (const Case& c :
       {Case{"nothing stored", std::nullopt}, Case{"stored off", 0}, Case{"stored on", 1}}) {
    SCOPED_TRACE(c.name);
    Restart();
    if (c.stored) {
      store->SetInt(PrefsKeys::Sound, *c.stored);
      store->SetInt(PrefsKeys::Music, *c.stored);
    }
    Open(kJetSkiMenu);
    EXPECT_TRUE(menu().soundOn);
    EXPECT_TRUE(menu().musicOn);
    // A stored 0 reaches soundCheck and musicCheck, yet the switches above still start on and the
    // volumes stay at 1.
    EXPECT_EQ(menu().soundCheck, c.stored.value_or(0));
    EXPECT_EQ(menu().musicCheck, c.stored.value_or(0));
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(Volume(k), 1) << "source " << k;
    Run(1.1);

    ASSERT_TRUE(Tap("MusicOnOff"));
    EXPECT_FALSE(menu().musicOn);
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(store->GetInt(PrefsKeys::Music, -1), 0);
    EXPECT_EQ(Picture("MusicOnOff"), menu().SoundSprite[3]->name());
    // Source 2 is the music; the music switch silences it and leaves source 0 at 1.
    EXPECT_EQ(Volume(2), 0);
    EXPECT_EQ(Volume(0), 1) << "the music switch leaves the effects";

    ASSERT_TRUE(Tap("SoundOnOff"));
    EXPECT_FALSE(menu().soundOn);
    EXPECT_EQ(store->GetInt(PrefsKeys::Sound, -1), 0);
    EXPECT_EQ(Picture("SoundOnOff"), menu().SoundSprite[1]->name());
    // The sound switch silences all three sources, the music among them.
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(Volume(k), 0) << "source " << k;

    ASSERT_TRUE(Tap("SoundOnOff"));
    ASSERT_TRUE(Tap("MusicOnOff"));
    EXPECT_EQ(store->GetInt(PrefsKeys::Sound, -1), 1);
    EXPECT_EQ(store->GetInt(PrefsKeys::Music, -1), 1);
    // SoundSprite holds pairs: 0 and 1 are sound on and off, 2 and 3 are music on and off.
    EXPECT_EQ(Picture("SoundOnOff"), menu().SoundSprite[0]->name());
    EXPECT_EQ(Picture("MusicOnOff"), menu().SoundSprite[2]->name());
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(Volume(k), 1) << "source " << k;
  }
}

TEST_F(JetSkiMenu, TheStripFollowsTheDragAndSnapsBackPastEitherEndOnTheNextFrame) {
  OpenOnLevels();
  ASSERT_TRUE(Shown(kStrip));
  EXPECT_EQ(StripX(), MainMenuController_CS::kStripRight);
  // Taken before any drag, while the strip stands at its right limit, so that the press point can
  // be checked to lie on it.
  const platform::UiRect r = platform::UiLayout::ScreenRect(
      *scene().Find(kStrip)->GetComponent<platform::RectTransform>());
  // A press on the strip (over level 3's button), then the mouse moves left 300 pixels.
  const float y = r.y + r.height / 2, x = 400;
  ASSERT_TRUE(r.Contains(x, y));
  in().MoveMouse(x, y);
  in().PressMouseButton(platform::MouseButton::kLeft);
  // The press gets a frame of its own, so that the following move counts as a drag from x = 400.
  engine->RunFrame();
  in().MoveMouse(x - 300, y);
  engine->RunFrame();
  // The strip starts at -25 and moves pixel for pixel with the mouse: -25 - 300 = -325.
  EXPECT_FLOAT_EQ(StripX(), -325);
  // Far past the left end: it stands there for the frame of the drag and is put back on the
  // next.
  in().MoveMouse(x - 2300, y);
  engine->RunFrame();
  // Measured from the start of the drag, -25 - 2300 = -2325; the limit of -960 is applied a frame
  // later.
  EXPECT_FLOAT_EQ(StripX(), -2325);
  engine->RunFrame();
  EXPECT_FLOAT_EQ(StripX(), MainMenuController_CS::kStripLeft);
  // Dragged back right past the start.
  in().MoveMouse(x + 900, y);
  // Two frames again: the first carries the drag past the right limit, the second puts the strip
  // back at -25.
  engine->RunFrame();
  engine->RunFrame();
  EXPECT_FLOAT_EQ(StripX(), MainMenuController_CS::kStripRight);
  in().ReleaseMouseButton(platform::MouseButton::kLeft);
  // The release is taken in before the mouse moves again; otherwise the move could still count as
  // part of the drag.
  engine->RunFrame();
  in().MoveMouse(x - 500, y);
  engine->RunFrame();
  EXPECT_FLOAT_EQ(StripX(), MainMenuController_CS::kStripRight) << "let go, the strip stays";

  struct Case {
    float put;
    float after;
  };
  // Positions set directly show the range without a pointer: both limits stay as they are, -24.9
  // is already too far right and becomes -25, and -4000 becomes -960.
  for (const Case c : {Case{120, -25}, Case{-25, -25}, Case{-24.9f, -25}, Case{-500, -500},
                       Case{-960, -960}, Case{-4000, -960}}) {
    SetStripX(c.put);
    engine->RunFrame();
    EXPECT_FLOAT_EQ(StripX(), c.after) << "put at " << c.put;
  }
}

TEST_F(JetSkiMenu, AFingerDragsTheStripToo) {
  OpenOnLevels();
  const platform::UiRect r = platform::UiLayout::ScreenRect(
      *scene().Find(kStrip)->GetComponent<platform::RectTransform>());
  const float y = r.y + r.height / 2;
  // The same id, 7, in all three calls makes them one finger. Moving from 600 to 400 takes the
  // strip from -25 to -225.
  in().TouchBegin(7, 600, y);
  engine->RunFrame();
  in().TouchMove(7, 400, y);
  engine->RunFrame();
  EXPECT_FLOAT_EQ(StripX(), -225);
  in().TouchEnd(7, 400, y);
  engine->RunFrame();
}

TEST_F(JetSkiMenu, EachScreenChangeShowsAndHidesWhatItsHandlerSaysUnderAOneSecondFade) {
  Open(kJetSkiMenu);
  EXPECT_TRUE(Shown(kFading)) << "the menu opens under the cover";
  Run(1.05);
  EXPECT_FALSE(Shown(kFading));
  struct Step {
    const char* tap;
    std::vector<const char*> shown;
    std::vector<const char*> hidden;
  };
  // The steps form a round trip and depend on their order, since each presses a button on the
  // screen that the step before it opened.
  const Step steps[] = {
      {"PlayButton",
       {"JetSkiPanel", kChooser, "Canvas/JetSwipe"},
       {"Canvas/PlayButton", "Canvas/MenuBackground", kLevels}},
      {"SelectLevelButton",
       {"Canvas/MenuBackground", kLevels, kStrip, "Canvas/LevelsSwipe"},
       {"JetSkiPanel", kChooser, "Canvas/JetSwipe"}},
      {"BackToJS",
       {"JetSkiPanel", kChooser, "Canvas/JetSkiSelection/SelectLevelButton", "Canvas/JetSwipe"},
       {kLevels, "Canvas/LevelsSwipe"}},
      {"Back2MM",
       {"Canvas/PlayButton", "Canvas/MenuBackground"},
       {kChooser, "Canvas/JetSwipe", kLevels}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.tap);
    // Clears the sounds of earlier steps, so the count below covers this press alone.
    audio.Clear();
    ASSERT_TRUE(Tap(s.tap));
    EXPECT_EQ(audio.Played().size(), 1u) << "one click";
    // No frame has run since the press, so the handler itself swaps the screens at once, under the
    // cover.
    for (const char* path : s.shown) EXPECT_TRUE(Shown(path)) << path;
    for (const char* path : s.hidden) EXPECT_FALSE(Shown(path)) << path;
    EXPECT_TRUE(Shown(kFading));
    // The two waits bracket the fade: still covered at 0.95 seconds, uncovered at 1.05.
    Run(0.95);
    EXPECT_TRUE(Shown(kFading));
    Run(0.1);
    EXPECT_FALSE(Shown(kFading));
  }
}

TEST_F(JetSkiMenu, TheChooserShowsOnlyTheChosenModelAndStoresItsNumber) {
  Open(kJetSkiMenu);
  const auto shownModels = [&] {
    std::vector<int> out;
    // Collects numbers that start at 1, from each model's own switch, so hidden parents make no
    // difference. A list also catches two models shown together.
    for (size_t k = 0; k < menu().AllJetSki.size(); ++k)
      if (menu().AllJetSki[k]->activeSelf()) out.push_back(static_cast<int>(k) + 1);
    return out;
  };
  EXPECT_EQ(shownModels(), std::vector<int>{1});
  menu().SelectJetSki(2);
  EXPECT_EQ(shownModels(), std::vector<int>{2});
  EXPECT_EQ(store->GetInt(PrefsKeys::LoadJetSki, 0), 2);
  // Numbers on either side of the range are ignored: model 2 stays shown and stored.
  for (const int outside : {0, 4}) {
    menu().SelectJetSki(outside);
    EXPECT_EQ(shownModels(), std::vector<int>{2}) << outside;
    EXPECT_EQ(store->GetInt(PrefsKeys::LoadJetSki, 0), 2) << outside;
  }
}

TEST_F(JetSkiMenu, TheLevelButtonsOpenByTheStoredCountAndStartTheLevelsTheirNumbersStandFor) {
  store->SetInt(PrefsKeys::LevelsUnlocked, 3);
  OpenOnLevels();
  ASSERT_EQ(menu().levelsButton.size(), 20u);
  // With 3 stored, indexes 0 to 2 take presses and the other 17 do not.
  for (size_t k = 0; k < menu().levelsButton.size(); ++k)
    EXPECT_EQ(menu().levelsButton[k]->GetComponent<platform::Button>()->interactable, k < 3)
        << "level " << k + 1;
  ASSERT_TRUE(Tap("ParticularLevelButton 3"));
  EXPECT_TRUE(Shown("Canvas/Loading"));
  // The press shows the loading screen at once; the level scene is in place after the next frame.
  engine->RunFrame();
  EXPECT_EQ(scene().buildIndex(), 1);
  EXPECT_EQ(store->GetInt(PrefsKeys::CurrentSceneOne, 0), 3);
  EXPECT_EQ(MainMenuController::modeType, 0);

  Restart();
  Open(kJetSkiMenu);
  Run(1.1);
  ASSERT_TRUE(Tap("PlayButton"));
  Run(1.1);
  ASSERT_TRUE(Tap("StartLevel"));
  engine->RunFrame();
  EXPECT_EQ(scene().buildIndex(), 1);
  // The store still held 3 from the first half, so reading 1 proves that the start button wrote
  // its own level.
  EXPECT_EQ(store->GetInt(PrefsKeys::CurrentSceneOne, 0), 1);
}

TEST_F(JetSkiMenu, TheStoreLinksOpenTheirPages) {
  Open(kJetSkiMenu);
  Run(1.1);
  ASSERT_TRUE(Tap("MoreButt"));
  ASSERT_TRUE(Tap("MoreButton"));
  ASSERT_EQ(links.opened().size(), 2u);
  EXPECT_NE(links.opened()[0].find("developer"), std::string::npos);
  // The second page is checked just for being different from the first.
  EXPECT_NE(links.opened()[0], links.opened()[1]);
}

}  // namespace
