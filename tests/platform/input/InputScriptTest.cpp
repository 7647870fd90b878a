// Input scripts: what a broken line is told as, and how a script plays into the input frame
// by frame at 60 frames a second (frame n runs at real time n/60).

#include "platform/input/InputScript.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Recorder.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"

namespace platform {
namespace {

// The macro must expand to a string literal, since it is joined to "/input" by the compiler.
const std::string kFixtures = SNIPER_TEST_FIXTURES "/input";

// Uses EXPECT because the ASSERT macros return without a value and do not compile in a function
// that returns one. The name "t.jsonl" given here is what the log messages checked further down
// begin with.
InputScript ParseOrFail(const std::string& text) {
  InputScript script;
  std::string error;
  EXPECT_TRUE(InputScript::Parse(text, "t.jsonl", &script, &error)) << error;
  return script;
}

TEST(InputScriptTest, EveryFaultNamesFileAndLine) {
  struct Case {
    const char* line;
    const char* error;
  };
  // Each error is the text after "t.jsonl:4: ". Columns count from 1: the first line is 20
  // characters long, so the missing brace is reported at column 21, just past its end, and the
  // \xff byte is the 19th character of its line.
  const Case cases[] = {
      {R"({"at": 1, "key": "R")", "not valid JSON (column 21)"},
      {R"({"at": 1, "key": "R"} {})", "not valid JSON (column 23)"},
      {R"([1, 2])", "expected a JSON object"},
      {R"({"at": 1, "key": "Enter"})", R"(unknown key "Enter")"},
      {R"({"at": 1, "hold": "space", "for": 1})", R"(unknown key "space")"},
      {R"({"at": 1, "key": 32})", R"("key" must be a key name)"},
      {R"({"at": 1})", "no action (one of tap, touch, key, hold, drag, aim, aim_tag, quit)"},
      {R"({"at": 1, "for": 2})",
       "no action (one of tap, touch, key, hold, drag, aim, aim_tag, quit)"},
      {R"({"at": 1, "tap": "Play", "key": "R"})", R"(more than one action ("key" and "tap"))"},
      {R"({"tap": "Play"})", R"(missing "at")"},
      {R"({"at": -0.5, "tap": "Play"})", R"("at" must not be negative)"},
      {R"({"at": "1", "tap": "Play"})", R"("at" must be a number of seconds)"},
      {R"({"at": 1, "jump": true})", R"(unknown action "jump")"},
      {R"({"at": 1, "tap": 5})", R"("tap" must be the name of a button's object)"},
      {R"({"at": 1, "tap": ""})", R"("tap" must be the name of a button's object)"},
      {R"({"at": 1, "touch": 5})", R"("touch" must be the name of a button's object)"},
      {R"({"at": 1, "drag": [1], "for": 1})", R"("drag" must be [DX, DY] in pixels per second)"},
      {R"({"at": 1, "drag": [1, "2"], "for": 1})",
       R"("drag" must be [DX, DY] in pixels per second)"},
      {R"({"at": 1, "aim": null})", R"("aim" must be an object path)"},
      {R"({"at": 1, "aim_tag": ["Deer"]})", R"("aim_tag" must be a tag)"},
      {R"({"at": 1, "quit": false})", R"("quit" must be true)"},
      {R"({"at": 1, "quit": 1})", R"("quit" must be true)"},
      {R"({"at": 1, "hold": "R"})", R"("hold" needs "for": SECONDS)"},
      {R"({"at": 1, "drag": [1, 2]})", R"("drag" needs "for": SECONDS)"},
      {R"({"at": 1, "hold": "R", "for": 0})", R"("for" must be positive)"},
      {R"({"at": 1, "hold": "R", "for": "1"})", R"("for" must be a number of seconds)"},
      {R"({"at": 1, "tap": "Play", "for": 1})", R"("for" only goes with "hold" or "drag")"},
      {R"({"at": 0.25, "key": "R"})", R"("at" 0.25 comes before the previous line's 0.5)"},
      {R"({"at": 1e999, "quit": true})", "not valid JSON (number overflow parsing '1e999')"},
      {R"({"at": 1, "drag": [1e300, 0], "for": 1})", R"("drag" must be finite pixels per second)"},
      {"{\"at\": 1, \"tap\": \"\xff\"}", "not valid JSON (column 19)"},
      {R"({"at": 1, "at": 2, "quit": true})", R"("at" is given twice)"},
      {R"({"at": 1, "quit": true, "quit": true})", R"("quit" is given twice)"},
      {R"({"at": 1, "drag": [1, 2], "for": 1, "for": 2})", R"("for" is given twice)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The faulty line is the fourth: comments and blank lines count.
    const std::string text = "# a bot\n{\"at\": 0.5, \"key\": \"R\"}\n\n" + std::string(c.line) +
                             "\n{\"at\": 9, \"quit\": true}\n";
    InputScript script = ParseOrFail(R"({"at": 3, "key": "Q"})");
    std::string error;
    EXPECT_FALSE(InputScript::Parse(text, "t.jsonl", &script, &error));
    EXPECT_EQ(error, "t.jsonl:4: " + std::string(c.error));
    // Nothing of the broken script is kept.
    ASSERT_EQ(script.actions().size(), 1u);
    EXPECT_EQ(script.actions()[0].key, Key::kQ);
  }
}

TEST(InputScriptTest, LoadsAFileWithCommentsAndEqualTimes) {
  InputScript script;
  std::string error;
  ASSERT_TRUE(InputScript::Load(kFixtures + "/menu_and_shot.jsonl", &script, &error)) << error;
  using K = InputAction::Kind;
  const auto& a = script.actions();
  // ASSERT, because the lines below index into the list and would read past the end of a shorter
  // one.
  ASSERT_EQ(a.size(), 6u);
  EXPECT_EQ(a[0].kind, K::kTap);
  EXPECT_EQ(a[0].target, "Play");
  EXPECT_EQ(a[0].line, 3);
  EXPECT_EQ(a[1].kind, K::kDrag);
  EXPECT_EQ(a[1].drag, (ScreenPoint{600, -120}));
  EXPECT_EQ(a[1].duration, 0.5);
  EXPECT_EQ(a[2].kind, K::kAimTag);
  EXPECT_EQ(a[2].line, 6);
  EXPECT_EQ(a[3].kind, K::kHold);
  EXPECT_EQ(a[3].key, Key::kLeftShift);
  EXPECT_EQ(a[3].at, 1.5);
  EXPECT_EQ(a[4].kind, K::kKey);
  EXPECT_EQ(a[4].key, Key::kSpace);
  EXPECT_EQ(a[5].kind, K::kQuit);
  EXPECT_EQ(a[5].at, 2.5);
}

TEST(InputScriptTest, LoadNamesTheFile) {
  InputScript script;
  std::string error;
  const std::string broken = kFixtures + "/broken.jsonl";  // Windows line ends
  // With Windows line ends a carriage return is left before each newline; it must not upset the
  // line number or end up in the message.
  EXPECT_FALSE(InputScript::Load(broken, &script, &error));
  EXPECT_EQ(error, broken + ":3: unknown key \"Enter\"");
  const std::string missing = kFixtures + "/no_such_script.jsonl";
  EXPECT_FALSE(InputScript::Load(missing, &script, &error));
  // The tail is the system's own text for the failed open, as worded on Linux. A folder gets a
  // different message, since the path does exist.
  EXPECT_EQ(error, missing + ": cannot open the input script: No such file or directory");
  EXPECT_FALSE(InputScript::Load(kFixtures, &script, &error));
  EXPECT_EQ(error, kFixtures + ": is a folder, not an input script");
  // An endless device is cut off at the cap instead of filling the memory.
  EXPECT_FALSE(InputScript::Load("/dev/zero", &script, &error));
  EXPECT_EQ(error,
            "/dev/zero: longer than 16 MB; an input script is a list of lines, far "
            "shorter than that");
}

// An engine at 60 frames a second with input, a script player and a click counter.
struct Rig {
  // Replaces the player but not the engine, so frame count and clicks carry on. Script times count
  // from the engine's start: a second script played after frame 20 should begin later than 20/60
  // s.
  void Play(const std::string& text) {
    player = std::make_unique<InputScriptPlayer>(engine, ParseOrFail(text));
  }
  // Runs frames up to and including `last`, calling `sample` after each with its number.
  void RunTo(int last, const std::function<void(int)>& sample = {}) {
    // `last` is an absolute frame number, not a count: RunTo(30) followed by RunTo(31) runs one
    // more frame, and a number already reached runs none. The sample is tested first because
    // calling an empty std::function throws.
    while (engine.time().FrameCount() < last) {
      engine.RunFrame();
      if (sample) sample(static_cast<int>(engine.time().FrameCount()));
    }
  }
  // Adds no canvas or RectTransform, and script taps still click such a button. Tests about what
  // covers a button build their own. The listener holds a pointer to this rig, so the rig must not
  // be moved or copied afterwards.
  Button* MakeButton(const std::string& name) {
    Button* b = scene.CreateObject(name)->AddComponent<Button>();
    b->onClick.AddListener([this] { ++clicks; });
    return b;
  }

  // The manual clock steps 1/60 s a frame whatever the real speed, which makes exact frame numbers
  // testable. The order of these members matters: the scene and the input system are built from
  // the engine, and the player, declared after them, is destroyed before them.
  Engine engine{std::make_unique<ManualClock>(1.0 / 60)};
  Scene& scene = engine.NewScene("t");
  InputSystem inputSystem{engine};
  Input& input = inputSystem.input();
  std::unique_ptr<InputScriptPlayer> player;
  int clicks = 0;
};

// Inheriting the rig lets test bodies use its members directly. The table-driven tests use a plain
// TEST and build one Rig per case instead, so cases share no state.
class ScriptRunTest : public ::testing::Test, public Rig {};

TEST_F(ScriptRunTest, KeyIsDownOnItsFrameAndUpOnTheNext) {
  Play(R"({"at": 0.5, "key": "R"})");
  std::vector<int> down, held, up;
  RunTo(40, [&](int f) {
    if (input.GetKeyDown(Key::kR)) down.push_back(f);
    if (input.GetKey(Key::kR)) held.push_back(f);
    if (input.GetKeyUp(Key::kR)) up.push_back(f);
  });
  // 0.5 s at 60 frames a second is frame 30. Samples are taken after each frame, so they show the
  // state that frame had: down and held on 30, released on 31.
  EXPECT_EQ(down, std::vector<int>{30});
  EXPECT_EQ(held, std::vector<int>{30});
  EXPECT_EQ(up, std::vector<int>{31});
  EXPECT_TRUE(player->finished());
}

TEST_F(ScriptRunTest, HoldLastsItsTime) {
  // The raw string contains a real line break, so this is a script of two lines whose holds start
  // together and overlap.
  Play(R"({"at": 0.5, "hold": "LeftShift", "for": 0.5}
{"at": 0.5, "hold": "Z", "for": 0.01})");
  int heldFrames = 0, shortHeld = 0;
  std::vector<int> down, up;
  RunTo(70, [&](int f) {
    heldFrames += input.GetKey(Key::kLeftShift);
    shortHeld += input.GetKey(Key::kZ);
    if (input.GetKeyDown(Key::kLeftShift)) down.push_back(f);
    if (input.GetKeyUp(Key::kLeftShift)) up.push_back(f);
    // Frame 59 is the last one held; the release comes on frame 60, so the script is not done yet.
    if (f == 59) {
      EXPECT_FALSE(player->finished());
    }
  });
  EXPECT_EQ(heldFrames, 30) << "frames 30 to 59: half a second";
  EXPECT_EQ(down, std::vector<int>{30});
  EXPECT_EQ(up, std::vector<int>{60});
  // The hold ends at 0.51 s, before frame 31 at about 0.517 s, but the key must still be seen on
  // frame 30.
  EXPECT_EQ(shortHeld, 1) << "a hold shorter than a frame still lasts its frame";
  EXPECT_TRUE(player->finished());
}

TEST_F(ScriptRunTest, DragMovesTheRightPadEveryFrame) {
  Play(R"({"at": 0.25, "drag": [600, -120], "for": 0.5})");
  // 0.25 s is frame 15. On that frame the finger only lands; the movement starts on frame 16.
  RunTo(15);
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, Touch::Began);
  // For a 1280 by 720 screen the right half runs from x = 640 to 1280, so its centre is {960,
  // 360}. This test sets no screen size and relies on the default.
  EXPECT_EQ(input.GetTouch(0).position, (ScreenPoint{960, 360})) << "centre of the right half";
  ScreenPoint sum;
  int moving = 0;
  // 600 and -120 pixels a second are 10 and -2 a frame. Frames 16 to 45 make 30 moves, so the sum
  // is {300, -60}.
  RunTo(50, [&](int f) {
    const ScreenPoint d = input.TouchPadDelta(Input::kRightTouchPad);
    if (f <= 45) {
      EXPECT_NEAR(d.x, 10, 1e-3) << f;
      EXPECT_NEAR(d.y, -2, 1e-3) << f;
    } else {
      EXPECT_EQ(d, (ScreenPoint{})) << f;
    }
    // The last frame of the drag both moves and ends the touch; the touch itself is gone one frame
    // later.
    if (f == 45) {
      EXPECT_EQ(input.GetTouch(0).phase, Touch::Ended);
    }
    if (f == 46) {
      EXPECT_EQ(input.touchCount(), 0);
    }
    sum += d;
    moving += d.x != 0;
  });
  EXPECT_EQ(moving, 30);
  EXPECT_NEAR(sum.x, 300, 1e-2);
  EXPECT_NEAR(sum.y, -60, 1e-2);
  EXPECT_TRUE(player->finished());
}

TEST_F(ScriptRunTest, TapClicksTheButtonOnceOnTheNextFrame) {
  Button* play = MakeButton("Play");
  Play(R"({"at": 0.5, "tap": "Play"})");
  // The press lands on frame 30 and the click comes with the release on frame 31, so between them
  // the button is pressed but not yet clicked, and the script is unfinished.
  RunTo(30);
  EXPECT_TRUE(play->pressed());
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(player->finished());
  RunTo(31);
  EXPECT_FALSE(play->pressed());
  EXPECT_EQ(clicks, 1);
  // Runs on well past the release to show that the tap does not repeat.
  RunTo(60);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(player->finished());
}

// On the screen a tap goes where a finger would: a button behind a panel, slid off the
// screen or shrunk to nothing cannot be pressed, however clickable it is.
TEST(ScriptRunTapTest, ButtonsAFingerCannotReachAreNotTapped) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below cannot capture; what they need they reach
    // through the two objects, such as the scene to create more in.
    void (*place)(SceneObject& canvas, SceneObject& button);
    bool clicks;
  };
  const Case cases[] = {
      {"in plain sight", [](SceneObject&, SceneObject&) {}, true},
      {"under its own caption and icon",
       [](SceneObject&, SceneObject& b) {
         // The icon is a child of the button and the caption sits on the button itself, so
         // although both are drawn over it they count as part of it and do not block the press.
         SceneObject* icon = b.scene().CreateObject("Icon", &b.transform());
         icon->AddComponent<RectTransform>()->sizeDelta = {40, 40, 0};
         icon->AddComponent<Image>();
         b.AddComponent<Text>()->text = "Play";
       },
       true},
      {"covered by a panel",
       [](SceneObject& canvas, SceneObject&) {
         // Made after the button under the same canvas, so it is the later sibling and lies on
         // top. Anchors from 0 to 1 with a zero sizeDelta stretch it over the whole canvas.
         SceneObject* panel = canvas.scene().CreateObject("Panel", &canvas.transform());
         auto* r = panel->AddComponent<RectTransform>();
         r->anchorMin = {0, 0, 0};
         r->anchorMax = {1, 1, 0};
         r->sizeDelta = {0, 0, 0};
         panel->AddComponent<Image>();
       },
       false},
      {"under a picture that lets presses through",
       [](SceneObject& canvas, SceneObject&) {
         SceneObject* overlay = canvas.scene().CreateObject("Overlay", &canvas.transform());
         overlay->AddComponent<RectTransform>()->sizeDelta = {2000, 2000, 0};
         // The only thing that separates this from the panel case is this flag: the picture is on
         // top and covers the button, but presses pass through it.
         overlay->AddComponent<Image>()->catchesPointers = false;
       },
       true},
      {"slid off the screen",
       [](SceneObject&, SceneObject& b) {
         // The button is 200 wide on a 1280 wide screen, so a shift of 2000 leaves no part of it
         // in view.
         b.GetComponent<RectTransform>()->anchoredPosition = {-2000, 0, 0};
       },
       false},
      {"shrunk to nothing",
       [](SceneObject&, SceneObject& b) {
         b.transform().SetLocalScale({0, 0, 0});
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    // Fixes the screen size so that the sizes and offsets in the cases have a known meaning.
    rig.input.SetScreenSize(1280, 720);
    SceneObject* canvas = rig.scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* o = rig.scene.CreateObject("Play", &canvas->transform());
    o->AddComponent<RectTransform>()->sizeDelta = {200, 80, 0};
    o->AddComponent<Image>();
    o->AddComponent<Button>()->onClick.AddListener([&rig] { ++rig.clicks; });
    // Runs once the button is complete, because the cases change its RectTransform and rely on
    // newer siblings lying above it.
    c.place(*canvas, *o);
    rig.Play(R"({"at": 0.1, "tap": "Play"})");
    LogCapture log;
    rig.RunTo(20);
    EXPECT_EQ(rig.clicks, c.clicks ? 1 : 0);
    // A blocked tap is reported exactly once, and a tap that clicks logs no such line.
    EXPECT_EQ(log.Count(R"(t.jsonl:1: tap: button "Play" is hidden)"), c.clicks ? 0 : 1);
    // A touch puts a finger where the button is drawn, and the pointer routing finds the same.
    rig.clicks = 0;
    // Frame 30, safely after the 20 frames already run. The count is reset first so that the tap's
    // click is not taken for the touch's.
    rig.Play(R"({"at": 0.5, "touch": "Play"})");
    // Exists only from here on: the tap above clicked without a router, while a touch is just a
    // finger on the screen and needs one to turn it into a press.
    const PointerRouter router(rig.engine);
    rig.RunTo(50);
    EXPECT_EQ(rig.clicks, c.clicks ? 1 : 0) << "touched";
    // Holds for the blocked cases too: the finger is lifted even if it met no button.
    EXPECT_EQ(rig.input.touchCount(), 0) << "the finger lifted";
  }
}

TEST(ScriptRunTapTest, TapsThatCannotClickAreLoggedAndTheRunGoesOn) {
  struct Case {
    const char* what;
    void (*spoil)(Button&);  // null: no button at all
    // When set, the button is spoiled between press and release instead of before the script
    // starts.
    bool afterPress;
    const char* logged;
  };
  const Case cases[] = {
      {"missing", nullptr, false, R"(t.jsonl:2: tap: there is no active button "Play")"},
      {"inactive", [](Button& b) { b.object().SetActive(false); }, false,
       R"(t.jsonl:2: tap: there is no active button "Play")"},
      {"not interactable", [](Button& b) { b.interactable = false; }, false,
       R"(t.jsonl:2: tap: button "Play" is not interactable)"},
      {"disabled", [](Button& b) { b.SetEnabled(false); }, false,
       R"(t.jsonl:2: tap: button "Play" is disabled)"},
      {"hidden while pressed", [](Button& b) { b.object().SetActive(false); }, true,
       R"(t.jsonl:2: tap: button "Play" went away)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    Button* b = c.spoil ? rig.MakeButton("Play") : nullptr;
    if (b && !c.afterPress) c.spoil(*b);
    rig.Play("# tap, then a key\n{\"at\": 0.1, \"tap\": \"Play\"}\n{\"at\": 0.2, \"key\": \"K\"}");
    LogCapture log;
    // 0.1 s is frame 6, the frame of the press. Stopping here leaves the release on frame 7 still
    // to come, so the button can be hidden between the two.
    rig.RunTo(6);
    if (b && c.afterPress) {
      ASSERT_TRUE(b->pressed());
      c.spoil(*b);
    }
    bool keyPressed = false;
    // Gathers over all the frames with |=, because the key counts as down on a single frame only.
    rig.RunTo(20, [&](int) { keyPressed |= rig.input.GetKeyDown(Key::kK); });
    EXPECT_EQ(log.Count(c.logged), 1);
    EXPECT_EQ(rig.clicks, 0);
    EXPECT_TRUE(keyPressed);
    EXPECT_TRUE(rig.player->finished());
  }
}

TEST_F(ScriptRunTest, AimCallsTheHandlerWithTheTargetsPosition) {
  SceneObject* herd = scene.CreateObject("Herd");
  SceneObject* stag = scene.CreateObject("Stag", &herd->transform());
  herd->transform().SetPosition({10, 0, 0});
  // The parent is at {10, 0, 0}, so the stag's world position is {10, 2, 50}; a handler given the
  // local position would get x = 0.
  stag->transform().SetLocalPosition({0, 2, 50});
  auto deer = [&](const char* name, Vec3 at, bool active) {
    SceneObject* o = scene.CreateObject(name);
    o->SetTag("Deer");
    o->transform().SetPosition(at);
    o->SetActive(active);
  };
  deer("Far", {0, 0, 100}, true);
  deer("Near", {0, 0, 30}, true);
  // Only one unit from the hunter at z = 20, so it would win if inactive objects counted. Of the
  // active two, Near is 10 away and Far 80.
  deer("Hidden", {0, 0, 21}, false);
  SceneObject* hunter = scene.CreateObject("Hunter");
  hunter->transform().SetPosition({0, 0, 20});
  testing_support::Recorder* rifle = hunter->AddComponent<testing_support::Recorder>();

  std::vector<Vec3> aims;
  // The second argument is the handler's owner. Its object is the point that nearness is measured
  // from until an origin is set, and the handler is dropped when the owner is destroyed.
  input.SetAimHandler([&](const Vec3& target) { aims.push_back(target); }, rifle);
  Play(R"({"at": 0.1, "aim": "/Herd/Stag"}
{"at": 0.2, "aim_tag": "Deer"}
{"at": 0.3, "aim": "/Herd/Doe"}
{"at": 0.4, "aim_tag": "Bear"})");
  LogCapture log;
  RunTo(30);
  // All four lines are due by frame 24, but the two without a target are logged and do not reach
  // the handler.
  ASSERT_EQ(aims.size(), 2u);
  EXPECT_NEAR(Vec3::Distance(aims[0], {10, 2, 50}), 0, 1e-4) << "world position";
  EXPECT_EQ(aims[1], (Vec3{0, 0, 30})) << "nearest active deer to the rifle";
  EXPECT_TRUE(log.Contains(R"(t.jsonl:3: aim: there is no active object "/Herd/Doe")"));
  EXPECT_TRUE(log.Contains(R"(t.jsonl:4: aim_tag: there is no active object tagged "Bear")"));

  // Another reference point; then the handler dies with its owner.
  input.SetAimOrigin([] { return Vec3{0, 0, 120}; });
  Play(R"({"at": 0.6, "aim_tag": "Deer"}
{"at": 0.8, "aim_tag": "Deer"})");
  RunTo(40);
  ASSERT_EQ(aims.size(), 3u);
  EXPECT_EQ(aims[2], (Vec3{0, 0, 100}));
  // Destroyed after frame 40, between the two aims. The second must then be logged as having no
  // handler instead of calling one whose owner is gone.
  scene.Destroy(hunter);
  RunTo(60);
  EXPECT_EQ(aims.size(), 3u);
  EXPECT_TRUE(log.Contains("t.jsonl:2: aim_tag: the game has set no aim handler"));
}

TEST_F(ScriptRunTest, QuitStopsTheRun) {
  Play(R"({"at": 0.5, "quit": true})");
  // The limit of 1000 is far beyond the script; the run has to end by itself on frame 30, with
  // that frame counted.
  engine.RunFrames(1000);
  EXPECT_EQ(engine.time().FrameCount(), 30);
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(ScriptRunTest, ABotRunFromFile) {
  InputScript script;
  std::string error;
  ASSERT_TRUE(InputScript::Load(kFixtures + "/menu_and_shot.jsonl", &script, &error)) << error;
  player = std::make_unique<InputScriptPlayer>(engine, std::move(script));
  MakeButton("Play");
  // The farther deer is made first, so picking the first one created would give z = 80 and fail
  // the check.
  for (float z : {80.0f, 40.0f}) {
    SceneObject* d = scene.CreateObject("Deer");
    d->SetTag("Deer");
    d->transform().SetPosition({0, 0, z});
  }
  std::vector<Vec3> aims;
  // No owner and no aim origin are given, so nearness is measured from the world origin.
  input.SetAimHandler([&](const Vec3& target) { aims.push_back(target); });
  ScreenPoint looked;
  int shiftFrames = 0, shots = 0;
  // The cap keeps the test from hanging if the script does not ask to quit.
  while (!engine.quitRequested() && engine.time().FrameCount() < 1000) {
    engine.RunFrame();
    looked += input.TouchPadDelta(Input::kRightTouchPad);
    shiftFrames += input.GetKey(Key::kLeftShift);
    shots += input.GetKeyDown(Key::kSpace);
  }
  // The quit at 2.5 s falls on frame 150. The drag gives 600 * 0.5 = 300 and -120 * 0.5 = -60.
  EXPECT_EQ(engine.time().FrameCount(), 150);
  EXPECT_EQ(clicks, 1);
  EXPECT_NEAR(looked.x, 300, 1e-2);
  EXPECT_NEAR(looked.y, -60, 1e-2);
  ASSERT_EQ(aims.size(), 1u);
  EXPECT_EQ(aims[0], (Vec3{0, 0, 40})) << "nearest to the world origin";
  // 15 frames are a quarter of a second of holding the key.
  EXPECT_EQ(shiftFrames, 15);
  EXPECT_EQ(shots, 1);
  EXPECT_TRUE(player->finished());
}

}  // namespace
}  // namespace platform
