// Keys, fingers and the mouse as the game reads them frame by frame, and how events fed at
// any point of the loop land in the right frame.

#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"

namespace platform {
namespace {

struct KeyState {
  bool down, held, up;
  bool operator==(const KeyState&) const = default;
};

KeyState StateOf(const Input& in, Key k) {
  return {in.GetKeyDown(k), in.GetKey(k), in.GetKeyUp(k)};
}

TEST(InputTest, KeyEdgesLastOneFrame) {
  Input in;
  in.BeginFrame();
  in.PressKey(Key::kSpace);
  EXPECT_EQ(StateOf(in, Key::kSpace), (KeyState{true, true, false}));
  EXPECT_EQ(StateOf(in, Key::kR), (KeyState{false, false, false}));
  in.BeginFrame();
  EXPECT_EQ(StateOf(in, Key::kSpace), (KeyState{false, true, false}));
  in.PressKey(Key::kSpace);  // a repeat of a held key is no new press
  EXPECT_EQ(StateOf(in, Key::kSpace), (KeyState{false, true, false}));
  in.BeginFrame();
  in.ReleaseKey(Key::kSpace);
  EXPECT_EQ(StateOf(in, Key::kSpace), (KeyState{false, false, true}));
  in.BeginFrame();
  EXPECT_EQ(StateOf(in, Key::kSpace), (KeyState{false, false, false}));
  in.ReleaseKey(Key::kSpace);  // letting go of a free key is nothing
  EXPECT_EQ(StateOf(in, Key::kSpace), (KeyState{false, false, false}));

  // Down and up inside one frame: neither edge is lost.
  in.BeginFrame();
  in.PressKey(Key::kQ);
  in.ReleaseKey(Key::kQ);
  EXPECT_EQ(StateOf(in, Key::kQ), (KeyState{true, false, true}));
}

TEST(InputTest, EventsBeforeTheFrameWaitForIt) {
  Input in;
  in.PressKey(Key::kEscape);  // before the first frame
  EXPECT_FALSE(in.GetKey(Key::kEscape));
  in.BeginFrame();
  EXPECT_EQ(StateOf(in, Key::kEscape), (KeyState{true, true, false}));
  in.EndFrame();
  in.ReleaseKey(Key::kEscape);
  EXPECT_EQ(StateOf(in, Key::kEscape), (KeyState{true, true, false})) << "this frame is over";
  in.BeginFrame();
  EXPECT_EQ(StateOf(in, Key::kEscape), (KeyState{false, false, true}));
}

TEST(InputTest, KeyNamesRoundTrip) {
  for (int i = 0; i < static_cast<int>(Key::kCount); ++i) {
    const Key k = static_cast<Key>(i);
    EXPECT_EQ(KeyFromName(KeyName(k)), k) << KeyName(k);
  }
  EXPECT_EQ(KeyFromName("LeftShift"), Key::kLeftShift);
  EXPECT_EQ(KeyFromName("DownArrow"), Key::kDownArrow);
  EXPECT_EQ(KeyFromName("7"), Key::kDigit7);
  EXPECT_FALSE(KeyFromName("Enter"));
  EXPECT_FALSE(KeyFromName("space"));
  // Scene files spell keys the same way.
  const EnumInfo& info = EnumReflection<Key>::Info();
  ASSERT_NE(info.ValueOf("F11"), nullptr);
  EXPECT_EQ(static_cast<Key>(*info.ValueOf("F11")), Key::kF11);
}

TEST(InputTest, ButtonsGroupKeys) {
  Input in;
  in.BeginFrame();
  in.PressKey(Key::kJump);
  EXPECT_TRUE(in.GetButtonDown("Jump"));
  in.BeginFrame();
  in.PressKey(Key::kSpace);  // the button is already held
  EXPECT_FALSE(in.GetButtonDown("Jump"));
  EXPECT_TRUE(in.GetButton("Jump"));
  in.BeginFrame();
  in.ReleaseKey(Key::kJump);
  EXPECT_FALSE(in.GetButtonUp("Jump")) << "Space still holds it";
  in.BeginFrame();
  in.ReleaseKey(Key::kSpace);
  EXPECT_TRUE(in.GetButtonUp("Jump"));
  EXPECT_FALSE(in.GetButton("Jump"));

  in.SetButton("Crouch", {Key::kC, Key::kLeftControl});
  in.PressKey(Key::kLeftControl);
  EXPECT_TRUE(in.GetButtonDown("Crouch"));
  EXPECT_FALSE(in.GetButton("Nothing"));
}

TEST(InputTest, AxesFromKeysAndMouse) {
  Input in;
  in.BeginFrame();
  in.MoveMouse(100, 100);
  in.BeginFrame();
  in.PressKey(Key::kD);
  in.PressKey(Key::kDownArrow);
  in.MoveMouse(130, 90);
  in.MoveMouse(140, 95);
  in.ScrollMouse(1);
  in.ScrollMouse(2);
  EXPECT_EQ(in.GetAxisRaw("Horizontal"), 1);
  EXPECT_EQ(in.GetAxisRaw("Vertical"), -1);
  EXPECT_EQ(in.mouseDelta(), (ScreenPoint{40, -5}));
  EXPECT_EQ(in.GetAxisRaw("Mouse X"), 40);
  EXPECT_EQ(in.mouseWheel(), 3);
  in.PressKey(Key::kLeftArrow);  // both sides held cancel out
  EXPECT_EQ(in.GetAxisRaw("Horizontal"), 0);
  in.BeginFrame();
  EXPECT_EQ(in.mouseDelta(), (ScreenPoint{}));
  EXPECT_EQ(in.mouseWheel(), 0);
  EXPECT_EQ(in.mousePosition(), (ScreenPoint{140, 95}));

  LogCapture log;
  EXPECT_EQ(in.GetAxisRaw("Sideways"), 0);
  EXPECT_EQ(in.GetAxisRaw("Sideways"), 0);
  EXPECT_EQ(log.Count("Sideways"), 1);
}

TEST(InputTest, MouseButtonEdges) {
  Input in;
  in.BeginFrame();
  in.PressMouseButton(MouseButton::kRight);
  EXPECT_TRUE(in.GetMouseButtonDown(MouseButton::kRight));
  EXPECT_FALSE(in.GetMouseButton(MouseButton::kLeft));
  in.BeginFrame();
  EXPECT_FALSE(in.GetMouseButtonDown(MouseButton::kRight));
  EXPECT_TRUE(in.GetMouseButton(MouseButton::kRight));
  in.ReleaseMouseButton(MouseButton::kRight);
  EXPECT_TRUE(in.GetMouseButtonUp(MouseButton::kRight));
}

TEST(InputTest, FingerPhasesOverFrames) {
  Input in;
  in.BeginFrame();
  in.TouchBegin(3, 100, 200);
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).fingerId, 3);
  EXPECT_EQ(in.GetTouch(0).phase, Touch::Began);
  EXPECT_EQ(in.GetTouch(0).position, (ScreenPoint{100, 200}));

  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, Touch::Stationary);
  in.TouchMove(3, 110, 195);
  in.TouchMove(3, 120, 190);
  EXPECT_EQ(in.GetTouch(0).phase, Touch::Moved);
  EXPECT_EQ(in.GetTouch(0).deltaPosition, (ScreenPoint{20, -10}));

  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, Touch::Stationary);
  EXPECT_EQ(in.GetTouch(0).deltaPosition, (ScreenPoint{}));
  in.TouchEnd(3, 125, 190);
  EXPECT_EQ(in.GetTouch(0).phase, Touch::Ended);
  EXPECT_EQ(in.GetTouch(0).deltaPosition, (ScreenPoint{5, 0}));
  in.TouchBegin(3, 50, 50);  // the same finger again at once: a second touch
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.GetTouch(1).phase, Touch::Began);

  in.BeginFrame();
  ASSERT_EQ(in.touchCount(), 1) << "the ended touch is gone";
  EXPECT_EQ(in.GetTouch(0).position, (ScreenPoint{50, 50}));
  in.TouchCancel(3);
  EXPECT_EQ(in.GetTouch(0).phase, Touch::Canceled);
  in.TouchMove(3, 60, 60);  // a cancelled finger moves no more
  EXPECT_EQ(in.GetTouch(0).position, (ScreenPoint{50, 50}));
  in.BeginFrame();
  EXPECT_EQ(in.touchCount(), 0);
}

// A screen holds a few dozen fingers at most; a flood of them is cut off at the cap, so the
// fingers already down go on as before and every search stays short.
TEST(InputTest, FingersPastTheCapAreIgnored) {
  Input in;
  in.BeginFrame();
  LogCapture log;
  for (int id = 0; id < 5000; ++id) in.TouchBegin(id, 700, 300);
  ASSERT_EQ(in.touchCount(), static_cast<int>(Input::kMaxFingers));
  EXPECT_EQ(log.Count("fingers at once"), 1);
  in.TouchMove(4999, 710, 300);  // one past the cap: never tracked
  in.TouchMove(0, 720, 300);
  EXPECT_EQ(in.GetTouch(0).deltaPosition, (ScreenPoint{20, 0}));
  for (int i = 0; i < in.touchCount(); ++i) EXPECT_LT(in.GetTouch(i).fingerId, 20);

  in.TouchEnd(0, 720, 300);
  in.BeginFrame();
  in.TouchBegin(7000, 100, 100);  // room again once one has lifted
  ASSERT_EQ(in.touchCount(), static_cast<int>(Input::kMaxFingers));
  EXPECT_EQ(in.GetTouch(in.touchCount() - 1).fingerId, 7000);
}

TEST(InputTest, TouchPadSumsFingersThatBeganOnIt) {
  Input in;  // 1280 x 720: the right pad starts at x = 640
  in.BeginFrame();
  in.TouchBegin(1, 900, 300);   // right
  in.TouchBegin(2, 1200, 600);  // right
  in.TouchBegin(3, 200, 300);   // left
  in.BeginFrame();
  in.TouchMove(1, 910, 305);
  in.TouchMove(2, 1195, 620);
  in.TouchMove(3, 300, 300);
  EXPECT_EQ(in.TouchPadDelta(Input::kRightTouchPad), (ScreenPoint{5, 25}));
  in.BeginFrame();
  in.TouchMove(1, 500, 305);  // a finger that wanders onto the left half still aims
  in.TouchMove(3, 900, 300);  // and one that wanders onto the right does not
  EXPECT_EQ(in.TouchPadDelta(Input::kRightTouchPad), (ScreenPoint{-410, 0}));
  EXPECT_EQ(in.TouchPadDelta("NoSuchPad"), (ScreenPoint{}));
  in.BeginFrame();
  EXPECT_EQ(in.TouchPadDelta(Input::kRightTouchPad), (ScreenPoint{}));

  // Pads are fractions of the screen: on a smaller screen x = 500 is on the right half.
  in.SetScreenSize(800, 480);
  in.SetTouchPad({"FirePad", 0.9f, 0.0f, 1.0f, 0.2f});
  in.TouchBegin(4, 500, 100);
  in.TouchBegin(5, 790, 50);  // the fire pad lies over the right pad and wins
  in.BeginFrame();
  in.TouchMove(4, 503, 100);
  in.TouchMove(5, 792, 50);
  EXPECT_EQ(in.TouchPadDelta(Input::kRightTouchPad), (ScreenPoint{3, 0}));
  EXPECT_EQ(in.TouchPadDelta("FirePad"), (ScreenPoint{2, 0}));
}

TEST(InputTest, ReleaseAllLetsGoOfEverything) {
  Input in;
  in.BeginFrame();
  in.PressKey(Key::kW);
  in.PressMouseButton(MouseButton::kLeft);
  in.TouchBegin(1, 900, 300);
  in.BeginFrame();
  in.ReleaseAll();
  EXPECT_TRUE(in.GetKeyUp(Key::kW));
  EXPECT_FALSE(in.GetKey(Key::kW));
  EXPECT_TRUE(in.GetMouseButtonUp(MouseButton::kLeft));
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, Touch::Canceled);
}

// Feeds one key press in its input step on a given frame, the way a backend does.
class FeedingSystem : public EngineSystem {
 public:
  FeedingSystem(Engine& engine, int frame) : engine_(engine), frame_(frame) {
    engine_.AddSystem(this);
  }
  ~FeedingSystem() override { engine_.RemoveSystem(this); }
  void PollInput(Engine& engine) override {
    if (engine.time().FrameCount() == frame_) engine.input()->PressKey(Key::kK);
  }

 private:
  Engine& engine_;
  int frame_;
};

TEST(InputTest, FedEventsLandInTheirFrameWhicheverSystemPollsFirst) {
  for (bool feederFirst : {true, false}) {
    SCOPED_TRACE(feederFirst ? "feeder before the input system" : "input system first");
    Engine engine(std::make_unique<ManualClock>(1.0 / 60));
    engine.NewScene("t");
    std::unique_ptr<FeedingSystem> feeder;
    if (feederFirst) feeder = std::make_unique<FeedingSystem>(engine, 3);
    InputSystem system(engine);
    if (!feederFirst) feeder = std::make_unique<FeedingSystem>(engine, 3);
    std::vector<KeyState> frames;
    for (int i = 0; i < 4; ++i) {
      engine.RunFrame();
      frames.push_back(StateOf(system.input(), Key::kK));
    }
    EXPECT_EQ(frames, (std::vector<KeyState>{{false, false, false},
                                             {false, false, false},
                                             {true, true, false},
                                             {false, true, false}}));
  }
}

TEST(InputTest, PressBetweenFramesShowsAsDownInTheNextFrame) {
  Engine engine(std::make_unique<ManualClock>(1.0 / 60));
  engine.NewScene("t");
  InputSystem system(engine);
  engine.RunFrame();
  system.input().PressKey(Key::kX);
  EXPECT_FALSE(system.input().GetKey(Key::kX));
  engine.RunFrame();
  EXPECT_EQ(StateOf(system.input(), Key::kX), (KeyState{true, true, false}));
  engine.RunFrame();
  EXPECT_EQ(StateOf(system.input(), Key::kX), (KeyState{false, true, false}));
}

TEST(InputTest, InputSystemIsTheEnginesInputWhileItLives) {
  Engine engine;
  {
    InputSystem system(engine);
    EXPECT_EQ(engine.input(), &system.input());
  }
  EXPECT_EQ(engine.input(), nullptr);
  engine.RunFrame();  // no dangling system left behind
}

}  // namespace
}  // namespace platform
