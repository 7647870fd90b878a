// Presses and drags reaching the right control, and the aiming code telling a finger on a
// button from a finger on the touch pad.

#include "platform/ui/PointerRouter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"

namespace platform {
namespace {

// Feeds made-up touches and mouse events into a running engine and checks which button, slider or
// aiming pad ends up with them. The fixture wires an engine, an input system and a router together
// over one canvas, and the helpers lay out elements and note each clicked button's name in one
// list. Events are only queued by the input calls, so a test runs a frame before it looks at the
// result. The later tests build their own engine to change the order in which the input system,
// the router and a source of events take their turns.
class PointerRouterTest : public ::testing::Test {
 protected:
  PointerRouterTest() {
    canvas = scene.CreateObject("Canvas")->AddComponent<Canvas>();
    engine.RunFrame();
  }

  // An element with its bottom-left corner at (x, y) on the 1280x720 screen.
  SceneObject* Place(const std::string& name, float x, float y, float w, float h,
                     Transform* parent = nullptr) {
    // Without a parent the element goes straight onto the fixture's canvas. The order of creation
    // matters there, because a later sibling lies on top of an earlier one.
    SceneObject* o = scene.CreateObject(name, parent ? parent : &canvas->transform());
    auto* rt = o->AddComponent<RectTransform>();
    // With the anchors and the pivot all in the parent's bottom-left corner, the position is the
    // element's own corner and the size is its full size: (100, 100, 200, 200) covers 100 to 300
    // on both axes. Under a parent the position counts from the parent's corner.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0, 0};
    rt->anchoredPosition = {x, y, 0};
    rt->sizeDelta = {w, h, 0};
    return o;
  }
  Button* MakeButton(const std::string& name, float x, float y, float w, float h) {
    SceneObject* o = Place(name, x, y, w, h);
    o->AddComponent<Image>();
    Button* b = o->AddComponent<Button>();
    // The name is captured by value, since the listener runs long after the reference passed in
    // here is gone.
    b->onClick.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }

  // The frame in between lets the router see the finger held before it lifts, and the second frame
  // delivers the click, so clicks is up to date on return.
  void Tap(float x, float y, int finger = 1) {
    input().TouchBegin(finger, x, y);
    engine.RunFrame();
    input().TouchEnd(finger, x, y);
    engine.RunFrame();
  }

  Input& input() { return inputSystem.input(); }

  // The order of these members matters: the input system, the router and the scene are all made
  // from the engine, so it has to be built first and destroyed last.
  Engine engine{std::make_unique<ManualClock>(1.0 / 60)};
  InputSystem inputSystem{engine};
  PointerRouter router{engine};
  Scene& scene = engine.NewScene("t");
  Canvas* canvas = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(PointerRouterTest, TheTopMostButtonTakesThePress) {
  MakeButton("Back", 100, 100, 200, 200);
  MakeButton("Front", 200, 200, 200, 200);
  SceneObject* overlay = scene.CreateObject("Overlay canvas");
  overlay->AddComponent<Canvas>()->sortOrder = 1;
  Button* top = MakeButton("Top", 350, 350, 100, 100);
  // The button starts on the fixture's canvas and is then moved, so it is the overlay's sort order
  // of 1 that lifts it over Front.
  top->transform().SetParent(&overlay->transform(), false);
  // A later canvas with a lower sort order lies below everything else.
  SceneObject* under = scene.CreateObject("Under canvas");
  under->AddComponent<Canvas>()->sortOrder = -1;
  // Low fills the screen and is made last, so it would take all four taps if age rather than sort
  // order ranked the canvases.
  Button* low = MakeButton("Low", 0, 0, 1280, 720);
  low->transform().SetParent(&under->transform(), false);

  // Back spans 100 to 300 on both axes, Front 200 to 400 and Top 350 to 450. The last tap, at
  // (1000, 600), meets only Low, which shows that the lowest canvas can still be reached.
  Tap(150, 150);  // the back one only
  Tap(250, 250);  // both: the later sibling is on top
  Tap(380, 380);  // front and the overlay canvas's button
  Tap(1000, 600);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Back", "Front", "Top", "Low"}));
}

TEST_F(PointerRouterTest, APressClicksOnlyWhenLetGoOverTheSameButton) {
  Button* play = MakeButton("Play", 100, 100, 200, 100);
  MakeButton("Quit", 400, 100, 200, 100);

  input().TouchBegin(1, 150, 150);
  engine.RunFrame();
  EXPECT_TRUE(play->pressed());
  input().TouchMove(1, 500, 150);
  engine.RunFrame();
  input().TouchEnd(1, 500, 150);
  engine.RunFrame();
  EXPECT_TRUE(clicks.empty()) << "let go over another button";
  EXPECT_FALSE(play->pressed()) << "the press is let go, so no later release clicks it";
  // With the press already dropped, Release has nothing to complete and answers false.
  EXPECT_FALSE(play->Release());

  input().TouchBegin(1, 900, 500);  // down on nothing, up on a button
  engine.RunFrame();
  // The lift comes with its own position and no move before it. Ending on Play is not enough,
  // because this finger never pressed it.
  input().TouchEnd(1, 150, 150);
  engine.RunFrame();
  EXPECT_TRUE(clicks.empty());

  input().TouchBegin(1, 150, 150);  // off and back on again
  engine.RunFrame();
  input().TouchMove(1, 900, 500);
  engine.RunFrame();
  // The last move left the finger off the button, so it is the position given with the lift that
  // decides the click.
  input().TouchEnd(1, 160, 160);
  engine.RunFrame();
  EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));

  input().TouchBegin(1, 150, 150);  // a lost finger never clicks
  engine.RunFrame();
  // A cancel has to clear the held state as well as withhold the click, or the button would stay
  // pressed with no finger on it.
  input().TouchCancel(1);
  engine.RunFrame();
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_FALSE(play->pressed());
}

TEST_F(PointerRouterTest, UnusableButtonsAreSkippedAndOnlyShownOnesBlock) {
  struct Case {
    const char* what;
    // Makes the upper button unusable in one particular way. The lambdas capture nothing, so they
    // fit a plain function pointer.
    void (*spoil)(Button&);
    // Whether the spoiled button still keeps the tap from the button beneath it.
    bool blocks;
  };
  const Case cases[] = {
      {"not interactable: shown, so it keeps the press", [](Button& b) { b.interactable = false; },
       true},
      {"button disabled: its picture still keeps the press", [](Button& b) { b.SetEnabled(false); },
       true},
      {"button and picture disabled",
       [](Button& b) {
         b.SetEnabled(false);
         // With the picture off too, nothing of the button is left to catch the press, so it falls
         // through to Below.
         b.GetComponent<Image>()->SetEnabled(false);
       },
       false},
      {"object inactive", [](Button& b) { b.object().SetActive(false); }, false},
  };
  // Below covers 0 to 400 and is made first, so each Above, at 100 to 200, lies on top of it and
  // (150, 150) hits both.
  MakeButton("Below", 0, 0, 400, 400);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks.clear();
    Button* above = MakeButton("Above", 100, 100, 100, 100);
    c.spoil(*above);
    input().TouchBegin(1, 150, 150);
    engine.RunFrame();
    // True in each case: either Above's picture keeps the finger or Below receives it.
    EXPECT_EQ(router.OverInterface(1), true) << "over the button below, at least";
    input().TouchEnd(1, 150, 150);
    engine.RunFrame();
    EXPECT_EQ(clicks, c.blocks ? std::vector<std::string>{} : std::vector<std::string>{"Below"});
    EXPECT_FALSE(above->pressed());
    // Below stays for the whole loop, but each spoiled button has to go, or one that blocks would
    // still be in the way during the next case.
    scene.Destroy(&above->object());
    engine.RunFrame();
  }
}

TEST_F(PointerRouterTest, PressesPassThroughTextAndIconsReachTheirButton) {
  Button* fire = MakeButton("Fire", 100, 100, 200, 200);
  // The icon's place counts from Fire's corner at (100, 100), so it covers 150 to 200 on the
  // screen. It has no button of its own, and the press goes to its parent's.
  Place("Icon", 50, 50, 50, 50, &fire->transform())->AddComponent<Image>();
  // The caption is the last sibling and covers the screen, so it would swallow the tap if texts
  // caught presses.
  Place("Caption", 0, 0, 1280, 720)->AddComponent<Text>();
  Tap(160, 160);  // on the icon, under the caption
  EXPECT_EQ(clicks, (std::vector<std::string>{"Fire"}));
}

TEST_F(PointerRouterTest, DraggingASliderSetsItsValue) {
  SceneObject* bar = Place("Zoom", 100, 100, 400, 40);
  bar->AddComponent<Image>();
  Slider* slider = bar->AddComponent<Slider>();
  // The bar runs from x = 100 to 500 and the value from 10 to 50, so the value is 10 + (x - 100) /
  // 10: x = 110 gives 11, 300 gives 30 and 400 gives 40. Beyond the ends it stays at 10 or 50.
  slider->minValue = 10;
  slider->maxValue = 50;
  Place("Handle", 0, 0, 20, 40, &bar->transform())->AddComponent<Image>();
  std::vector<float> heard;
  slider->onValueChanged.AddListener([&] { heard.push_back(slider->value); });

  input().TouchBegin(1, 110, 120);  // on the handle: the slider takes it
  engine.RunFrame();
  EXPECT_FLOAT_EQ(slider->value, 11);
  input().TouchMove(1, 400, 300);  // off the bar the x still counts
  engine.RunFrame();
  EXPECT_FLOAT_EQ(slider->value, 40);
  // A frame with the finger held still must add nothing to heard.
  engine.RunFrame();
  input().TouchMove(1, 900, 300);
  engine.RunFrame();
  EXPECT_FLOAT_EQ(slider->value, 50);
  // The lift jumps to x = 0 without a move, and its position still sets the value, here clamped to
  // 10.
  input().TouchEnd(1, 0, 300);
  engine.RunFrame();
  EXPECT_FLOAT_EQ(slider->value, 10);
  EXPECT_EQ(heard, (std::vector<float>{11, 40, 50, 10}));

  input().MoveMouse(300, 120);  // the mouse drags it as well
  input().PressMouseButton(MouseButton::kLeft);
  engine.RunFrame();
  EXPECT_FLOAT_EQ(slider->value, 30);
  input().ReleaseMouseButton(MouseButton::kLeft);
  engine.RunFrame();
  input().MoveMouse(500, 120);
  engine.RunFrame();
  EXPECT_FLOAT_EQ(slider->value, 30) << "let go: the slider stays";

  slider->interactable = false;
  // At x = 150 a usable slider would go to 15.
  Tap(150, 120);
  EXPECT_FLOAT_EQ(slider->value, 30);
  // Four changes came from the finger and one from the mouse. Neither the move after the release
  // nor the tap on the unusable slider adds another.
  EXPECT_EQ(heard.size(), 5u);
}

TEST_F(PointerRouterTest, FingersOffTheInterfaceAreLeftToTheAimingPad) {
  MakeButton("Fire", 1100, 100, 100, 100);
  Place("Panel", 0, 600, 300, 120)->AddComponent<Image>();
  Place("Score", 500, 600, 300, 120)->AddComponent<Text>();

  // Four fingers go down in the same frame and each is judged by itself. A bare picture counts as
  // interface even without a button, while a text does not.
  input().TouchBegin(1, 900, 300);   // on the pad
  input().TouchBegin(2, 1150, 150);  // on the button
  input().TouchBegin(3, 100, 650);   // on a bare panel
  input().TouchBegin(4, 600, 650);   // on text only
  engine.RunFrame();
  EXPECT_FALSE(router.OverInterface(1));
  EXPECT_TRUE(router.OverInterface(2));
  EXPECT_TRUE(router.OverInterface(3));
  EXPECT_FALSE(router.OverInterface(4));
  EXPECT_FALSE(router.OverInterface(9)) << "no such finger";
  // This asks about a point on the screen rather than a finger, so no touch has to be there.
  EXPECT_FALSE(router.IsPointerOverElement(900, 300));
  EXPECT_TRUE(router.IsPointerOverElement(1150, 150));

  // Where a finger went down decides, wherever it moves.
  input().TouchMove(1, 1150, 150);
  // The two fingers swap places, so judging them by where they are now would turn both answers
  // round.
  input().TouchMove(2, 900, 300);
  engine.RunFrame();
  EXPECT_FALSE(router.OverInterface(1));
  EXPECT_TRUE(router.OverInterface(2));
  input().TouchEnd(1, 1150, 150);
  input().TouchEnd(2, 900, 300);
  engine.RunFrame();
  EXPECT_FALSE(router.OverInterface(1));
  EXPECT_TRUE(router.OverInterface(2)) << "still so in the frame it lifts";
  EXPECT_TRUE(clicks.empty()) << "the pad finger lifted over the button it never pressed";
  // The finger's record outlives its lift by one frame, so code that handles the lift can still
  // ask where the finger belonged. After this frame the id is unknown and gives false.
  engine.RunFrame();
  EXPECT_FALSE(router.OverInterface(2)) << "gone";
}

TEST_F(PointerRouterTest, PicturesThatOnlyDecorateLetPressesThrough) {
  MakeButton("Fire", 1100, 100, 100, 100);
  // The scope's overlay over the whole screen, drawn after the button.
  Image* overlay = Place("Overlay", 0, 0, 1280, 720)->AddComponent<Image>();
  // The overlay is the later sibling and covers the button, so without this flag it would take
  // each press meant for Fire or the pad.
  overlay->catchesPointers = false;

  input().TouchBegin(1, 900, 300);
  engine.RunFrame();
  EXPECT_FALSE(router.OverInterface(1)) << "the aiming pad's, through the overlay";
  EXPECT_FALSE(router.IsPointerOverElement(900, 300));
  input().TouchEnd(1, 900, 300);
  engine.RunFrame();
  Tap(1150, 150);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Fire"}));

  // A panel's backdrop catches them, as every picture does unless told otherwise.
  overlay->catchesPointers = true;
  Tap(1150, 150);
  // Still the one click from before: the same overlay now keeps the tap from Fire.
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_TRUE(router.IsPointerOverElement(900, 300));
}

TEST_F(PointerRouterTest, APanelOnItsWayOutLetsPressesThroughUntilItIsHidden) {
  MakeButton("Fire", 1100, 100, 100, 100);
  // A full-screen panel over the button, with a button of its own just where Fire is.
  SceneObject* panel = Place("Panel", 0, 0, 1280, 720);
  panel->AddComponent<Image>();
  // The panel itself is a button too, so a tap that misses Resume or is handed up to the panel
  // would show as "Panel".
  Button* resume = panel->AddComponent<Button>();
  resume->onClick.AddListener([this] { clicks.push_back("Panel"); });
  SceneObject* own = scene.CreateObject("Resume", &panel->transform());
  auto* rt = own->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0, 0};
  // Exactly Fire's square, so the name that lands in clicks tells which layer took the tap at
  // (1150, 150).
  rt->anchoredPosition = {1100, 100, 0};
  rt->sizeDelta = {100, 100, 0};
  own->AddComponent<Image>();
  own->AddComponent<Button>()->onClick.AddListener([this] { clicks.push_back("Resume"); });
  Tap(1150, 150);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Resume"}));

  // Closed, it and everything on it let the presses through to the button beneath and to the
  // aiming pad.
  panel->GetComponent<RectTransform>()->passesPointers = true;
  Tap(1150, 150);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Resume", "Fire"}));
  input().TouchBegin(2, 900, 300);
  engine.RunFrame();
  EXPECT_FALSE(router.OverInterface(2));
  input().TouchEnd(2, 900, 300);
  engine.RunFrame();

  // Hidden and shown again, it blocks as before.
  panel->SetActive(false);
  // No frame runs between hiding and showing, so the flag is cleared by these calls themselves and
  // not by a later update.
  panel->SetActive(true);
  EXPECT_FALSE(panel->GetComponent<RectTransform>()->passesPointers);
  Tap(1150, 150);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Resume", "Fire", "Resume"}));
}

TEST_F(PointerRouterTest, AWindowClickClicksOnceThoughItIsBothMouseAndFinger) {
  MakeButton("Play", 100, 100, 200, 100);
  constexpr int kMouseFinger = 1000;  // what the window calls a left-button drag
  // One click in the window arrives twice, as a mouse button and as a finger, and the router has
  // to make a single click of the pair.
  auto press = [&](float x, float y) {
    input().MoveMouse(x, y);
    input().PressMouseButton(MouseButton::kLeft);
    input().TouchBegin(kMouseFinger, x, y);
  };
  auto release = [&](float x, float y) {
    input().MoveMouse(x, y);
    input().ReleaseMouseButton(MouseButton::kLeft);
    input().TouchEnd(kMouseFinger, x, y);
  };

  press(150, 150);
  engine.RunFrame();
  EXPECT_TRUE(router.OverInterface(kMouseFinger));
  EXPECT_TRUE(router.OverInterface(PointerRouter::kMousePointerId));
  release(150, 150);
  engine.RunFrame();
  EXPECT_EQ(clicks.size(), 1u);

  // No frame ever sees this button held, so the router has to work from the press and the lift
  // themselves.
  press(150, 150);  // down and up between two frames
  release(150, 150);
  engine.RunFrame();
  EXPECT_EQ(clicks.size(), 2u);

  input().MoveMouse(160, 160);  // the mouse alone
  input().PressMouseButton(MouseButton::kLeft);
  engine.RunFrame();
  input().MoveMouse(700, 160);
  input().ReleaseMouseButton(MouseButton::kLeft);
  engine.RunFrame();
  EXPECT_EQ(clicks.size(), 2u) << "let go off the button";
  // Two clicks within one frame: the first at (700, 160), off Play, and the second at (160, 160),
  // on it. Only the second counts, so the total goes from 2 to 3.
  input().PressMouseButton(MouseButton::kLeft);
  input().ReleaseMouseButton(MouseButton::kLeft);
  input().MoveMouse(160, 160);
  input().PressMouseButton(MouseButton::kLeft);
  input().ReleaseMouseButton(MouseButton::kLeft);
  engine.RunFrame();
  EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(PointerRouterTest, TwoFingersOnOneButtonClickItOnceWhenTheLastLetsGo) {
  Button* jump = MakeButton("Jump", 100, 100, 200, 200);
  input().TouchBegin(1, 150, 150);
  input().TouchBegin(2, 250, 250);
  engine.RunFrame();
  // The first lift is over the button and would click it if each finger were treated alone. The
  // click waits until no finger holds the button.
  input().TouchEnd(1, 150, 150);
  engine.RunFrame();
  EXPECT_TRUE(clicks.empty());
  EXPECT_TRUE(jump->pressed()) << "the other finger still holds it";
  input().TouchEnd(2, 250, 250);
  engine.RunFrame();
  EXPECT_EQ(clicks.size(), 1u);
}

TEST(PointerRouterOrderTest, MadeBeforeTheInputSystemItStillRoutesEveryTap) {
  Engine engine{std::make_unique<ManualClock>(1.0 / 60)};
  // The router joins the engine before the input system here, the reverse of the fixture, so taps
  // must not depend on which was made first.
  PointerRouter router{engine};
  InputSystem inputSystem{engine};
  ASSERT_EQ(PointerRouter::Find(engine), &router);
  Scene& scene = engine.NewScene("t");
  SceneObject* canvas = scene.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  SceneObject* o = scene.CreateObject("Play", &canvas->transform());
  // The untouched anchors centre the element, so it covers 540 to 740 by 260 to 460 and holds the
  // middle of the screen, (640, 360).
  o->AddComponent<RectTransform>()->sizeDelta = {200, 200, 0};
  int clicks = 0;
  o->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  Input& input = inputSystem.input();

  input.TouchBegin(1, 640, 360);
  engine.RunFrame();
  input.TouchEnd(1, 640, 360);
  engine.RunFrame();
  // A spare frame, in which a late click could still arrive and a repeated one would show up.
  engine.RunFrame();
  EXPECT_EQ(clicks, 1);
  input.TouchBegin(1, 640, 360);  // down and up in one frame
  input.TouchEnd(1, 640, 360);
  engine.RunFrames(2);
  EXPECT_EQ(clicks, 2);
}

// Feeds the input from its own input step, as the window does.
class Feeder final : public EngineSystem {
 public:
  // Joining the engine on construction puts the feeder behind the systems made before it, and the
  // destructor takes it out again, so the engine has to outlive it.
  explicit Feeder(Engine& engine) : engine_(engine) { engine_.AddSystem(this); }
  ~Feeder() override { engine_.RemoveSystem(this); }
  void PollInput(Engine& engine) override {
    // Runs once and is then cleared, so the following frame feeds nothing. The engine must already
    // have an input when next is set.
    if (next) next(*engine.input());
    next = nullptr;
  }
  std::function<void(Input&)> next;

 private:
  Engine& engine_;
};

TEST(PointerRouterOrderTest, FeedersAfterTheRouterStillGetPressesAndLiftsThrough) {
  Engine engine{std::make_unique<ManualClock>(1.0 / 60)};
  InputSystem inputSystem{engine};
  PointerRouter router{engine};
  // Made last, so its events arrive after the router has had its turn in that frame.
  Feeder feeder{engine};
  Scene& scene = engine.NewScene("t");
  SceneObject* canvas = scene.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  SceneObject* o = scene.CreateObject("Play", &canvas->transform());
  o->AddComponent<RectTransform>()->sizeDelta = {200, 200, 0};
  int clicks = 0;
  o->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });

  // Each lands after the router's turn: seen held, never seen going down or up.
  const std::vector<std::function<void(Input&)>> steps = {
      [](Input& in) { in.TouchBegin(1, 640, 360); },
      [](Input& in) { in.TouchEnd(1, 640, 360); },
      [](Input& in) {
        in.MoveMouse(650, 370);
        in.PressMouseButton(MouseButton::kLeft);
      },
      [](Input& in) { in.ReleaseMouseButton(MouseButton::kLeft); },
  };
  for (const auto& step : steps) {
    // The first of the two frames delivers the step behind the router's back, and the second lets
    // the router find the changed state. With one frame, a press and its lift could reach it
    // together.
    feeder.next = step;
    engine.RunFrames(2);
  }
  engine.RunFrame();
  // One click from the finger and one from the mouse, which at (650, 370) is also on the button.
  EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace platform
