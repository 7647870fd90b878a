// The window under a real X display (xvfb-run): what is drawn, what is read back, and how
// window events reach the game's input. Skipped when there is no display.

#include "platform/render/Window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Draw2D.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/WindowTestSupport.h"
#include "platform/services/Screenshot.h"

namespace platform {
namespace {

// Writes text through the 2D layer during every frame it is enabled.
class WindowTestCaption : public Component {
  SNIPER_COMPONENT(WindowTestCaption)

 public:
  std::string text = "Sniper Ridge";
  // The text test scans columns 10 to 309 and rows 10 to 69, which is exactly this 300 by 60
  // rectangle placed at (10, 10). Change both together.
  ScreenRect rect{10, 10, 300, 60};

 protected:
  // The text is read again on each frame, so a test can change it between two captures and the
  // next picture shows the new words.
  void OnFrame() override { Draw2D::Of(scene().engine()).Text(rect, text, 32, Color{1, 1, 1, 1}); }
};

SNIPER_COMPONENT_TYPE(WindowTestCaption, Component) {}

// Opens a 320 by 180 window on an engine of its own for each test. Tests push SDL events or build
// a scene, run frames, then look at the input state or at a captured picture. Pushed events and
// screenshot requests both wait for the next frame, so a check made before RunFrame still sees the
// old state.
class WindowTest : public ::testing::Test {
 protected:
  // A skip or a failed ASSERT here keeps the test body from running, so bodies use window_ without
  // a null check. TearDown still runs in both cases and has to cope with empty pointers.
  void SetUp() override {
    if (!HasDisplay()) GTEST_SKIP() << "no DISPLAY: window tests run under xvfb-run";
    PrepareWindowEnvironment();
    inputSystem_ = std::make_unique<InputSystem>(engine_);
    WindowOptions options;
    options.width = 320;
    options.height = 180;
    std::string error;
    driver_ = std::make_unique<DriverAllocations>();
    window_ = Window::Open(engine_, options, &error);
    ASSERT_TRUE(window_) << error;
    // SDL asks this filter about each event before queuing it. It is set for the whole process and
    // not for one window, which is why TearDown takes it off again.
    SDL_SetEventFilter(&KeepTestEvents, nullptr);
    engine_.RunFrames(3);
  }

  Input& input() { return inputSystem_->input(); }

  // A camera five metres back from the origin looking along +Z, a sun from behind it, a day sky.
  void BuildDayScene() {
    // AddBox and the tests add to the engine's current scene, so this has to run before them:
    // objects created earlier belong to the scene it replaces.
    Scene& scene = engine_.NewScene("day");
    SceneObject* cam = scene.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    // The camera is at height 1 and looks level, so a box placed at (0, 1, 0) has its centre in
    // the middle of the picture, at pixel (160, 90). The colour checks rely on that.
    cam->transform().SetPosition({0, 1, -5});
    cam->AddComponent<Camera>();
    SceneObject* sun = scene.CreateObject("Sun");
    sun->transform().SetEulerAngles({50, -30, 0});
    Light* light = sun->AddComponent<Light>();
    light->type = LightType::kDirectional;
    SceneObject* settings = scene.CreateObject("Settings");
    settings->AddComponent<RenderSettings>()->SetSkybox("day sky");
  }

  MeshRenderer* AddBox(const std::string& material, const Vec3& at) {
    SceneObject* box = engine_.scene().CreateObject("Box");
    box->transform().SetPosition(at);
    MeshRenderer* r = box->AddComponent<MeshRenderer>();
    r->SetMesh("box");
    r->SetMaterial(material);
    return r;
  }

  // Capture on the service only places the request; the frame run after it draws and writes the
  // file, so the PNG can be loaded only then. Each call therefore moves the game on by one frame
  // and also handles events still queued. The check is an EXPECT because gtest's ASSERT cannot be
  // used in a function that returns a value.
  Frame Capture(int multiplier = 1) {
    const std::string path = TempPng("window-frame");
    EXPECT_TRUE(engine_.screenshots()->Capture(path, multiplier));
    engine_.RunFrame();
    return LoadPng(path);
  }

  // The event is taken by value, so callers can alter and push the same variable again. A failed
  // ASSERT leaves only this helper; the calling test goes on.
  void Push(SDL_Event e) {
    const int pushed = PushTestEvent(e);
    ASSERT_EQ(pushed, 1) << SDL_GetError();
  }

  void TearDown() override {
    SDL_SetEventFilter(nullptr, nullptr);
    // The window hands the screenshot service back to the engine as it closes, so it must go while
    // engine_ is still alive, and before driver_ is released.
    window_.reset();
    driver_.reset();
  }

  std::unique_ptr<DriverAllocations> driver_;
  // Members are destroyed in reverse order, so the engine declared here outlives the input system
  // and the window, which were both made with a reference to it.
  Engine engine_;
  std::unique_ptr<InputSystem> inputSystem_;
  std::unique_ptr<Window> window_;
};

TEST_F(WindowTest, OpensWithACoreContextOfAtLeastThreePointThree) {
  int major = 0, minor = 0, profile = 0;
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
  // Folds the version into one number to compare: 3.3 gives 33 and 4.6 gives 46, while 3.2 gives
  // 32 and fails.
  EXPECT_GE(major * 10 + minor, 33);
  EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_CORE);
  EXPECT_EQ(window_->width(), 320);
  EXPECT_EQ(window_->height(), 180);
  EXPECT_EQ(engine_.screenshots(), &window_->screenshots());
  EXPECT_EQ(input().screenWidth(), 320);
  EXPECT_EQ(input().screenHeight(), 180);
}

TEST_F(WindowTest, ARedBoxInFrontShowsRedInTheMiddleAndSkyAround) {
  BuildDayScene();
  AddBox("red", {0, 1, 0});
  const Frame f = Capture();
  ASSERT_EQ(f.width, 320);
  ASSERT_EQ(f.height, 180);
  const Rgb middle = f.At(160, 90);
  EXPECT_GT(middle.r, 0.3f);
  // The ratio alone would pass for a nearly black pixel with a trace of red; together with the
  // minimum above, the pixel must be both bright and clearly red.
  EXPECT_GT(middle.r, 2 * middle.g);
  EXPECT_GT(middle.r, 2 * middle.b);
  for (const auto& [x, y] : {std::pair{10, 10}, {310, 10}, {10, 170}, {310, 170}}) {
    const Rgb sky = f.At(x, y);
    EXPECT_GT(sky.b, sky.r) << x << "," << y;
    EXPECT_GT(sky.b, 0.5f) << x << "," << y;
  }
  // The box is the one mesh in the scene; the sky is drawn too but does not count as an instance.
  EXPECT_EQ(window_->lastSceneStats().instances, 1);
}

TEST_F(WindowTest, TheLitSideOfABoxIsBrighterThanItsShadedSide) {
  BuildDayScene();
  // Turned a quarter, the box shows the camera two faces: one towards the sun, one away.
  MeshRenderer* box = AddBox("white", {0, 1, 0});
  // After the 45 degree turn an upright edge faces the camera at column 160, so columns 150 and
  // 170 fall on the two different faces.
  box->transform().SetEulerAngles({0, 45, 0});
  const Frame f = Capture();
  // The sun comes from the right (it travels towards -X): the right face is the lit one.
  EXPECT_GT(f.At(170, 90).Sum(), f.At(150, 90).Sum() + 0.2f);
}

// A box standing on a white floor, the sun low from the left: the floor to the right of the box
// lies in its shadow at high quality and is lit at low quality; floor far from the box is lit
// the same either way.
TEST_F(WindowTest, TheSunCastsShadowsExceptAtLowQuality) {
  BuildDayScene();
  engine_.scene().Find("Sun")->transform().SetEulerAngles({50, 90, 0});
  AddBox("white", {0, 0.5f, 0});
  SceneObject* floor = engine_.scene().CreateObject("Floor");
  MeshRenderer* plane = floor->AddComponent<MeshRenderer>();
  plane->SetMesh("plane:20,20");
  plane->SetMaterial("white");
  SetRenderQuality(RenderQuality::High());
  // Row 121 is 31 pixels below the middle row. At 28 pixels for 0.9 m that is about 1 m, the
  // camera's height above the floor, so the pixel shows floor level with the box's middle. With
  // the sun 50 degrees down, a box 1 m tall throws a shadow about 0.84 m long, from 0.5 m to about
  // 1.34 m, and 0.9 m lies inside it.
  const Frame high = Capture();
  SetRenderQuality(RenderQuality::Low());
  const Frame low = Capture();
  // The quality is set by a free function and not on this engine, so it is put back to high before
  // the checks instead of staying low for whatever runs next.
  SetRenderQuality(RenderQuality::High());
  // Floor 0.9 m right of the box's middle, and 2 m to its left.
  EXPECT_LT(high.At(188, 121).Sum(), low.At(188, 121).Sum() - 0.3f);
  EXPECT_NEAR(high.At(60, 121).Sum(), low.At(60, 121).Sum(), 0.05f);
}

TEST_F(WindowTest, TheThunderLightVisiblyBrightensTheScene) {
  BuildDayScene();
  AddBox("grey", {0, 1, 0});
  SceneObject* thunder = engine_.scene().CreateObject("Thunder");
  thunder->transform().SetEulerAngles({80, 0, 0});
  Light* flash = thunder->AddComponent<Light>();
  flash->type = LightType::kDirectional;
  flash->intensity = 2.5f;
  // The light starts switched off, so the first picture is the scene without it. The third
  // picture, taken after switching it off again, shows that the flash leaves nothing behind.
  flash->SetEnabled(false);
  const Frame dark = Capture();
  flash->SetEnabled(true);
  const Frame lit = Capture();
  flash->SetEnabled(false);
  const Frame after = Capture();
  EXPECT_GT(lit.At(160, 90).Sum(), dark.At(160, 90).Sum() * 1.3f);  // the box
  EXPECT_GT(lit.At(10, 10).Sum(), dark.At(10, 10).Sum() * 1.2f);    // the sky
  EXPECT_NEAR(after.At(160, 90).Sum(), dark.At(160, 90).Sum(), 0.02f);
}

TEST_F(WindowTest, TextDrawsLettersOverTheScene) {
  BuildDayScene();
  // Taken before the caption exists, so any difference from the later pictures comes from the
  // text.
  const Frame before = Capture();
  SceneObject* caption = engine_.scene().CreateObject("Caption");
  auto* text = caption->AddComponent<WindowTestCaption>();
  const Frame white = Capture();
  // The component's own colour is white, so red pixels can appear only if the colour tag is
  // obeyed; tags printed as plain letters would stay white.
  text->text = "<color=#ff0000>REDRED</color>";
  const Frame red = Capture();
  int changed = 0, reddish = 0;
  for (int y = 10; y < 70; ++y)
    for (int x = 10; x < 310; ++x) {
      if (white.At(x, y).Sum() > before.At(x, y).Sum() + 0.5f) ++changed;
      const Rgb c = red.At(x, y);
      if (c.r > 0.8f && c.g < 0.4f && c.b < 0.4f) ++reddish;
    }
  EXPECT_GT(changed, 100);
  EXPECT_GT(reddish, 50);
  // Outside the text's rectangle nothing changed.
  EXPECT_NEAR(white.At(160, 150).Sum(), before.At(160, 150).Sum(), 0.02f);
}

TEST_F(WindowTest, ScreenshotsAreWrittenAtTheMultipliedSize) {
  BuildDayScene();
  AddBox("red", {0, 1, 0});
  const Frame one = Capture(1);
  EXPECT_EQ(one.width, 320);
  EXPECT_EQ(one.height, 180);
  // The multiplier applies to each side, so 2 gives 640 by 360, four times the pixels. A point at
  // (160, 90) in the first picture is then at (320, 180). The sizes are asserted first because
  // those pixels exist only in the larger picture.
  const Frame two = Capture(2);
  ASSERT_EQ(two.width, 640);
  ASSERT_EQ(two.height, 360);
  // The same picture, drawn with more pixels.
  const Rgb m1 = one.At(160, 90), m2 = two.At(320, 180);
  EXPECT_NEAR(m1.r, m2.r, 0.05f);
  EXPECT_NEAR(two.At(20, 20).b, one.At(10, 10).b, 0.05f);
  // The window goes on showing frames at its own size afterwards.
  EXPECT_EQ(Capture(1).width, 320);
}

TEST_F(WindowTest, ScreenshotRequestsThatCannotBeMetWriteNothing) {
  // The process id keeps test runs going on at the same time from sharing this folder. It is
  // removed and not created again, since the first request needs a folder that is missing.
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("shots-none-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  LogCapture log;
  ScreenshotService& shots = *engine_.screenshots();
  EXPECT_TRUE(shots.available());
  EXPECT_FALSE(shots.Capture((dir / "a.png").string(), 1));
  EXPECT_TRUE(log.Contains("does not exist"));
  const std::string bad = TempPng("bad-multiplier");
  EXPECT_FALSE(shots.Capture(bad, 0));
  EXPECT_FALSE(shots.Capture(bad, 9));
  EXPECT_FALSE(shots.Capture("", 1));
  // Files are written during a frame, so a request that was refused but queued all the same would
  // show up only after this one.
  engine_.RunFrame();
  EXPECT_FALSE(std::filesystem::exists(dir));
  EXPECT_FALSE(std::filesystem::exists(bad));
}

TEST_F(WindowTest, AfterAFullScreenSwitchTheFrameFitsTheWindowAsItReallyIs) {
  // Under a bare X server no window manager carries the switch out: the window keeps its size
  // while SDL reports the full screen's. Either way the red box stays in the picture's middle.
  BuildDayScene();
  AddBox("red", {0, 1, 0});
  SDL_Event key{};
  key.key.keysym.scancode = SDL_SCANCODE_F11;
  key.key.keysym.sym = SDLK_F11;
  // Each round presses and releases F11 once: the first switches to full screen, the second back.
  // The release matters, because without it the next press would come while the key is still held.
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full ? "full screen" : "back in the window");
    key.type = SDL_KEYDOWN;
    Push(key);
    key.type = SDL_KEYUP;
    Push(key);
    engine_.RunFrames(3);
    ASSERT_EQ(window_->fullscreen(), full);
    const Frame f = Capture();
    ASSERT_EQ(f.width, window_->drawableWidth());
    EXPECT_EQ(input().screenWidth(), window_->width());
    EXPECT_EQ(input().screenHeight(), window_->height());
    const Rgb middle = f.At(f.width / 2, f.height / 2);
    EXPECT_GT(middle.r, 0.3f);
    EXPECT_GT(middle.r, 2 * middle.b) << "the box is not in the middle of the frame";
    // OpenGL viewports are measured from the bottom left, so a frame drawn for too small a size
    // would leave its gap at the top and right. This corner would show it first.
    const Rgb corner = f.At(f.width - 5, 5);
    EXPECT_GT(corner.b, 0.5f) << "no sky in the top right-hand corner";
  }
}

TEST_F(WindowTest, FullScreenSwitchAndResizingKeepDrawing) {
  BuildDayScene();
  AddBox("red", {0, 1, 0});
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_F11;
  key.key.keysym.sym = SDLK_F11;
  Push(key);
  engine_.RunFrames(3);
  EXPECT_TRUE(window_->fullscreen());
  // The window acts on F11 itself and still passes the key on to the game's input.
  EXPECT_TRUE(input().GetKey(Key::kF11));
  key.type = SDL_KEYUP;
  Push(key);
  key.type = SDL_KEYDOWN;
  Push(key);
  engine_.RunFrames(3);
  EXPECT_FALSE(window_->fullscreen());

  SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 400, 300);
  // An X server may carry out the resize later, so frames are run to pick up the event, for up to
  // 50 rounds of 10 ms, about half a second. The ASSERT below reports a resize that never came.
  for (int i = 0; i < 50 && window_->width() != 400; ++i) {
    SDL_Delay(10);
    engine_.RunFrame();
  }
  ASSERT_EQ(window_->width(), 400);
  EXPECT_EQ(window_->height(), 300);
  EXPECT_EQ(input().screenWidth(), 400);
  const Frame f = Capture();
  EXPECT_EQ(f.width, 400);
  EXPECT_EQ(f.height, 300);
  EXPECT_GT(f.At(200, 150).r, 2 * f.At(200, 150).b);
}

TEST_F(WindowTest, KeysReachInputInTheFrameThatPumpsThem) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_W;
  Push(e);
  // Pushing only queues the event; input changes when the next frame pumps it.
  EXPECT_FALSE(input().GetKey(Key::kW));
  engine_.RunFrame();
  EXPECT_TRUE(input().GetKeyDown(Key::kW));
  EXPECT_TRUE(input().GetKey(Key::kW));
  EXPECT_FLOAT_EQ(input().GetAxisRaw("Vertical"), 1);
  engine_.RunFrame();
  EXPECT_FALSE(input().GetKeyDown(Key::kW));
  EXPECT_TRUE(input().GetKey(Key::kW));
  e.key.repeat = 1;  // held keys repeat; that is no new press
  Push(e);
  engine_.RunFrame();
  EXPECT_FALSE(input().GetKeyDown(Key::kW));
  e.type = SDL_KEYUP;
  e.key.repeat = 0;
  Push(e);
  engine_.RunFrame();
  EXPECT_TRUE(input().GetKeyUp(Key::kW));
  EXPECT_FALSE(input().GetKey(Key::kW));

  // Digits and a key given only by its key code.
  SDL_Event d{};
  d.type = SDL_KEYDOWN;
  d.key.keysym.scancode = SDL_SCANCODE_0;
  Push(d);
  // The digit above carries only a scancode and this event only a key code, the other field being
  // zero in each. Both must be recognised.
  SDL_Event s{};
  s.type = SDL_KEYDOWN;
  s.key.keysym.sym = SDLK_SPACE;
  Push(s);
  engine_.RunFrame();
  EXPECT_TRUE(input().GetKeyDown(Key::kDigit0));
  EXPECT_TRUE(input().GetButtonDown("Jump"));
}

TEST_F(WindowTest, MouseButtonsMovesAndWheelReachInputAndALeftDragIsATouch) {
  // SDL counts y down from the top, while input counts up from the bottom. With a height of 180, a
  // click at y 50 is read as 130.
  const float h = static_cast<float>(window_->height());
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 250;
  down.button.y = 50;
  Push(down);
  engine_.RunFrame();
  EXPECT_TRUE(input().GetMouseButtonDown(MouseButton::kLeft));
  EXPECT_EQ(input().mousePosition(), (ScreenPoint{250, h - 50}));
  ASSERT_EQ(input().touchCount(), 1);
  EXPECT_EQ(input().GetTouch(0).fingerId, Window::kMouseFingerId);
  EXPECT_EQ(input().GetTouch(0).phase, Touch::Began);
  EXPECT_EQ(input().GetTouch(0).position, (ScreenPoint{250, h - 50}));

  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 262;
  move.motion.y = 42;
  Push(move);
  engine_.RunFrame();
  // From (250, 50) to (262, 42) is 12 to the right and 8 up; the upward move is positive because y
  // is flipped.
  EXPECT_EQ(input().mouseDelta(), (ScreenPoint{12, 8}));
  ASSERT_EQ(input().touchCount(), 1);
  EXPECT_EQ(input().GetTouch(0).phase, Touch::Moved);
  // The drag began on the right half: the aiming pad turns it into aim.
  EXPECT_EQ(input().TouchPadDelta(Input::kRightTouchPad), (ScreenPoint{12, 8}));

  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  up.button.x = 262;
  up.button.y = 42;
  Push(up);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;
  Push(wheel);
  SDL_Event right = down;
  right.button.button = SDL_BUTTON_RIGHT;
  Push(right);
  engine_.RunFrame();
  EXPECT_TRUE(input().GetMouseButtonUp(MouseButton::kLeft));
  EXPECT_TRUE(input().GetMouseButtonDown(MouseButton::kRight));
  EXPECT_FLOAT_EQ(input().mouseWheel(), 2);
  // Two buttons changed in this frame, but only the left one makes a touch. Its ended touch is
  // still listed for this frame and is gone in the next.
  ASSERT_EQ(input().touchCount(), 1);
  EXPECT_EQ(input().GetTouch(0).phase, Touch::Ended);
  engine_.RunFrame();
  // A right button press is no touch.
  EXPECT_EQ(input().touchCount(), 0);
}

TEST_F(WindowTest, FingersGetSmallIdsInScreenPixels) {
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 987654321;
  f.tfinger.x = 0.75f;
  f.tfinger.y = 0.25f;
  Push(f);
  SDL_Event g = f;
  g.tfinger.fingerId = 55;
  g.tfinger.x = 0.25f;
  Push(g);
  engine_.RunFrame();
  ASSERT_EQ(input().touchCount(), 2);
  EXPECT_EQ(input().GetTouch(0).fingerId, 0);
  EXPECT_EQ(input().GetTouch(1).fingerId, 1);
  // SDL gives finger positions as fractions of the window with y from the top: 0.75 of 320 is 240,
  // and 1 - 0.25 of 180 is 135.
  EXPECT_EQ(input().GetTouch(0).position, (ScreenPoint{240, 135}));

  SDL_Event lift = f;
  lift.type = SDL_FINGERUP;
  Push(lift);
  engine_.RunFrame();
  EXPECT_EQ(input().GetTouch(0).phase, Touch::Ended);
  engine_.RunFrame();
  // A new finger takes the lowest free id again.
  SDL_Event h = f;
  h.tfinger.fingerId = 12;
  Push(h);
  engine_.RunFrame();
  ASSERT_EQ(input().touchCount(), 2);
  // The finger still down keeps id 1 but is now first in the list, and the new one comes second
  // with id 0. A touch's place in the list is not its id, so a finger must be followed by
  // fingerId.
  EXPECT_EQ(input().GetTouch(1).fingerId, 0);
}

TEST_F(WindowTest, LosingFocusLetsGoOfEverythingAndIsReported) {
  std::vector<bool> told;
  window_->SetFocusCallback([&](bool focused) { told.push_back(focused); });
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_A;
  Push(key);
  engine_.RunFrame();
  ASSERT_TRUE(input().GetKey(Key::kA));

  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(lost);
  engine_.RunFrame();
  EXPECT_FALSE(window_->focused());
  EXPECT_EQ(window_->focusLosses(), 1);
  // No key release was pushed: losing focus itself releases the key and reports it as a normal key
  // up. Otherwise a key let go while another window has the focus would stay held.
  EXPECT_FALSE(input().GetKey(Key::kA));
  EXPECT_TRUE(input().GetKeyUp(Key::kA));
  SDL_Event back = lost;
  back.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  Push(back);
  engine_.RunFrame();
  EXPECT_TRUE(window_->focused());
  EXPECT_EQ(told, (std::vector<bool>{false, true}));
}

TEST_F(WindowTest, ClosingTheWindowAsksTheEngineToQuit) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  // The quit event only raises a flag during the next frame; RunFrame itself still returns
  // normally.
  EXPECT_FALSE(engine_.quitRequested());
  engine_.RunFrame();
  EXPECT_TRUE(engine_.quitRequested());
}

TEST_F(WindowTest, ClosingTheWindowGivesBackTheScreenshotService) {
  // The engine is given a plain pointer to this service, so it is declared before the engine and
  // destroyed after it.
  NullScreenshotService none;
  window_.reset();
  Engine engine;
  // Installed before the window opens, so there is a known service for the window to replace and
  // then to put back on closing.
  engine.SetScreenshots(&none);
  std::string error;
  auto window = Window::Open(engine, {}, &error);
  ASSERT_TRUE(window) << error;
  EXPECT_EQ(engine.screenshots(), &window->screenshots());
  window.reset();
  EXPECT_EQ(engine.screenshots(), &none);
  engine.RunFrame();  // no system left behind
}

}  // namespace
}  // namespace platform
