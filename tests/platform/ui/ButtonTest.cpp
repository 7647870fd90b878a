// Buttons click when let go, only while they can be used, and scripts find them by name.

#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Recorder.h"

namespace platform {
namespace {

// MakeButton gives each button a listener that adds to one shared counter, so a test sees clicks
// from any of its buttons. Tests that loop over cases set the counter back to 0 for each case.
class ButtonTest : public ::testing::Test {
 protected:
  Button* MakeButton(const std::string& name, Transform* parent = nullptr) {
    Button* b = scene.CreateObject(name, parent)->AddComponent<Button>();
    b->onClick.AddListener([this] { ++clicks; });
    return b;
  }
  Engine engine{std::make_unique<ManualClock>(1.0 / 60)};
  Scene& scene = engine.NewScene("t");
  int clicks = 0;
};

TEST_F(ButtonTest, ClickFiresTargetsAndListeners) {
  // The journal is reached without an instance and so outlasts a single test. Clearing it keeps
  // earlier entries out of the count below.
  testing_support::Recorder::Journal().clear();
  // Set before the recorder is added, as its entry is looked up under this label, as "menu:Ping".
  testing_support::Recorder::NextLabel() = "menu";
  SceneObject* menu = scene.CreateObject("Menu");
  menu->AddComponent<testing_support::Recorder>();
  Button* b = MakeButton("Play");
  b->onClick.AddTarget({Ref<SceneObject>(menu), "", "Ping", {}});
  EXPECT_TRUE(b->Click());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(testing_support::Entries("menu:Ping").size(), 1u);
}

// Release returns whether it clicked. It does so only after a press, and it uses that press up, so
// a second release returns false.
TEST_F(ButtonTest, PressThenReleaseClicksOnce) {
  Button* b = MakeButton("Play");
  EXPECT_FALSE(b->Release()) << "no press, no click";
  b->Press();
  EXPECT_TRUE(b->pressed());
  EXPECT_EQ(clicks, 0) << "clicks on release, not on press";
  EXPECT_TRUE(b->Release());
  EXPECT_FALSE(b->pressed());
  EXPECT_FALSE(b->Release());
  EXPECT_EQ(clicks, 1);
}

// Each case ends the hold in a different way, yet listeners must hear exactly one press and one
// release. Anything started on press, such as held fire, can then rely on a matching end even when
// no click follows.
TEST_F(ButtonTest, PressAndReleaseAreHeardOnceEachHoweverTheButtonLetsGo) {
  struct Case {
    const char* how;
    void (*letGo)(Button&);
    int clicks;
  };
  const Case cases[] = {
      {"released", [](Button& b) { b.Release(); }, 1},
      {"let go without a click",
       [](Button& b) {
         b.interactable = false;
         b.Release();
       },
       0},
      {"object deactivated while held", [](Button& b) { b.object().SetActive(false); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    clicks = 0;
    Button* b = MakeButton(c.how);
    std::vector<std::string> heard;
    b->onPress.AddListener([&] { heard.push_back("press"); });
    b->onRelease.AddListener([&] { heard.push_back("release"); });
    b->Press();
    // A repeated press while the button is held must not be announced again.
    b->Press();
    c.letGo(*b);
    // The button has already let go, so this extra release must stay silent. In the last case
    // deactivation has announced it already.
    b->Release();
    EXPECT_EQ(heard, (std::vector<std::string>{"press", "release"}));
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_FALSE(b->pressed());
  }
}

TEST_F(ButtonTest, UnusableButtonsNeitherPressNorClick) {
  struct Case {
    const char* what;
    void (*spoil)(Button&);
  };
  const Case cases[] = {
      {"not interactable", [](Button& b) { b.interactable = false; }},
      {"disabled", [](Button& b) { b.SetEnabled(false); }},
      {"object inactive", [](Button& b) { b.object().SetActive(false); }},
      {"parent inactive", [](Button& b) { b.transform().parent()->object().SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks = 0;
    // Each case gets a new button under a panel of its own, so switching off the parent affects
    // that case alone.
    Button* b = MakeButton("Play", &scene.CreateObject("Panel")->transform());
    c.spoil(*b);
    EXPECT_FALSE(b->CanClick());
    EXPECT_FALSE(b->Click());
    b->Press();
    EXPECT_FALSE(b->pressed());
    EXPECT_FALSE(b->Release());
    EXPECT_EQ(clicks, 0);
  }
}

// Hiding drops the press at once, so showing the button again and releasing does not click.
// Greying out leaves the button visible, and there the release itself refuses the click.
TEST_F(ButtonTest, HidingAPressedButtonForgetsThePress) {
  Button* b = MakeButton("Play");
  b->Press();
  b->object().SetActive(false);
  EXPECT_FALSE(b->pressed());
  b->object().SetActive(true);
  EXPECT_FALSE(b->Release());
  EXPECT_EQ(clicks, 0);

  b->Press();
  b->interactable = false;  // greyed out while held
  EXPECT_FALSE(b->Release());
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, ScenesCallItsMethodsByName) {
  Button* b = MakeButton("Play");
  EXPECT_TRUE(b->CallMethod("Press"));
  EXPECT_TRUE(b->CallMethod("Release"));
  EXPECT_TRUE(b->CallMethod("Click"));
  // Press and Release together make one click, and the direct Click makes the second.
  EXPECT_EQ(clicks, 2);
  EXPECT_NE(Button::StaticType().FindField("interactable"), nullptr);
  EXPECT_NE(Button::StaticType().FindField("onClick"), nullptr);
  EXPECT_EQ(TypeRegistry::Find("Button"), &Button::StaticType());
}

// Candidates pile up under one name: inactive ones are passed over, and a greyed-out one is
// returned only until a usable one exists, even though it was created first.
TEST_F(ButtonTest, FindByNameSeesOnlyActiveButtonsAndPrefersUsableOnes) {
  EXPECT_EQ(Button::FindByName(scene, "Play"), nullptr);
  scene.CreateObject("Play");  // a label, not a button
  EXPECT_EQ(Button::FindByName(scene, "Play"), nullptr);

  Button* hidden = MakeButton("Play");
  hidden->object().SetActive(false);
  EXPECT_EQ(Button::FindByName(scene, "Play"), nullptr);

  Button* greyed = MakeButton("Play");
  greyed->interactable = false;
  EXPECT_EQ(Button::FindByName(scene, "Play"), greyed) << "found, so the caller can say why";
  Button* live = MakeButton("Play");
  EXPECT_EQ(Button::FindByName(scene, "Play"), live);

  SceneObject* menu = scene.CreateObject("Menu");
  Button* back = MakeButton("Back", &menu->transform());
  EXPECT_EQ(Button::FindByName(scene, "/Menu/Back"), back);
  EXPECT_EQ(Button::FindByName(scene, "Back"), back);
  // A leading slash asks for the exact path from the root. Buttons named Play exist, but not under
  // Menu, so the lookup does not fall back to the bare name.
  EXPECT_EQ(Button::FindByName(scene, "/Menu/Play"), nullptr);
}

}  // namespace
}  // namespace platform
