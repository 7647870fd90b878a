// Jungle level 1 of Pine Valley played in a real window (xvfb-run): the first frames show the
// landscape and the HUD where the layout puts it, and real mouse clicks close the objective
// panel, raise the scope and fire the rifle. Skipped when there is no display.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "frontend/MainMenuController.h"
#include "level/GameManager.h"
#include "level/PrefsKeys.h"
#include "level/UIController.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/kits/BulletTime.h"
#include "platform/kits/FirstPerson.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Window.h"
#include "platform/render/WindowTestSupport.h"
#include "platform/scene/SceneFiles.h"
#include "platform/services/Analytics.h"
#include "platform/services/Screenshot.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/Widgets.h"
#include "support/TestFolder.h"
#include "weapon/Gun.h"

namespace {

using platform::Frame;
using platform::Rgb;
using platform::SceneObject;
using platform::UiRect;

float Distance(const Rgb& a, const Rgb& b) {
  return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

Rgb Mean(const Frame& f, int x0, int y0, int x1, int y1) {
  Rgb sum;
  int n = 0;
  for (int y = y0; y < y1; y += 2)
    for (int x = x0; x < x1; x += 2) {
      const Rgb c = f.At(x, y);
      sum.r += c.r;
      sum.g += c.g;
      sum.b += c.b;
      ++n;
    }
  if (n == 0) return {};
  return {sum.r / static_cast<float>(n), sum.g / static_cast<float>(n),
          sum.b / static_cast<float>(n)};
}

// How many colours a picture has, looked at every `step` pixels and coarsely binned so that
// noise does not count: a drawn level has many, a blank screen one.
size_t ColourCount(const Frame& f, int step) {
  std::set<int> colours;
  for (int y = 0; y < f.height; y += step)
    for (int x = 0; x < f.width; x += step) {
      const Rgb c = f.At(x, y);
      colours.insert(static_cast<int>(c.r * 15) * 256 + static_cast<int>(c.g * 15) * 16 +
                     static_cast<int>(c.b * 15));
    }
  return colours.size();
}

class WindowPlayTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 360;

  void SetUp() override {
    if (!platform::HasDisplay()) GTEST_SKIP() << "no DISPLAY: window tests run under xvfb-run";
    platform::PrepareWindowEnvironment();
    dir_ = support::FreshTestFolder("sniper-windowplay");
    store_ = platform::PrefsStore::Open((dir_ / "prefs.sqlite").string());
    ASSERT_TRUE(store_);
    analytics_ = std::make_unique<platform::LocalAnalytics>(dir_.string());

    engine_ = std::make_unique<platform::Engine>(std::make_unique<platform::ManualClock>(1.0 / 60));
    engine_->SetPrefs(store_.get());
    engine_->SetAnalytics(analytics_.get());
    engine_->SetAudio(&audio_);
    engine_->SetDataDirectory(dir_.string());
    engine_->SetScreenshots(&noShots_);
    inputSystem_ = std::make_unique<platform::InputSystem>(*engine_);
    physics_ = std::make_unique<platform::PhysicsSystem>(*engine_);

    platform::WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    std::string error;
    driver_ = std::make_unique<platform::DriverAllocations>();
    window_ = platform::Window::Open(*engine_, options, &error);
    if (!window_) GTEST_SKIP() << "the window cannot open: " << error;
    SDL_SetEventFilter(&platform::KeepTestEvents, nullptr);
    pointerRouter_ = std::make_unique<platform::PointerRouter>(*engine_);
    uiRenderer_ = std::make_unique<platform::UiRenderer>(*engine_);
    files_ = std::make_unique<platform::SceneFiles>(SNIPER_CONTENT_DIR);
    engine_->SetSceneSource(files_->Source());

    // As starting jungle level 1 from the menu does.
    MainMenuController::modeType = 0;
    store_->SetInt(PrefsKeys::CurrentSceneOne, 1);
    ASSERT_TRUE(engine_->LoadScene(1));
  }

  void TearDown() override {
    SDL_SetEventFilter(nullptr, nullptr);
    if (engine_) engine_->Shutdown();
    uiRenderer_.reset();
    pointerRouter_.reset();
    window_.reset();
    physics_.reset();
    inputSystem_.reset();
    engine_.reset();
    driver_.reset();
    MainMenuController::modeType = 0;
    std::filesystem::remove_all(dir_);
  }

  Frame Capture() {
    const std::string path = platform::TempPng("window-play");
    EXPECT_TRUE(engine_->screenshots()->Capture(path, 1));
    engine_->RunFrame();
    return platform::LoadPng(path);
  }

  // The button's rectangle on the screen, from the bottom-left corner.
  UiRect RectOf(const std::string& name) {
    platform::Button* button = platform::Button::FindByName(engine_->scene(), name);
    EXPECT_TRUE(button) << "no active button " << name;
    if (!button) return {};
    auto* rect = button->object().GetComponent<platform::RectTransform>();
    EXPECT_TRUE(rect) << name << " has no RectTransform";
    return rect ? platform::UiLayout::ScreenRect(*rect) : UiRect{};
  }

  void Push(SDL_Event e) {
    const int pushed = platform::PushTestEvent(e);
    ASSERT_EQ(pushed, 1) << SDL_GetError();
  }

  // A left click at the button's centre, as the mouse would make it (window coordinates from
  // the top-left corner), pressed for a few frames.
  void Click(const std::string& name) {
    const UiRect r = RectOf(name);
    ASSERT_GT(r.width, 0) << name;
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.state = SDL_PRESSED;
    down.button.clicks = 1;
    down.button.x = static_cast<int>(r.x + r.width / 2);
    down.button.y = static_cast<int>(static_cast<float>(window_->height()) - (r.y + r.height / 2));
    Push(down);
    engine_->RunFrames(3);
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    up.button.state = SDL_RELEASED;
    Push(up);
    engine_->RunFrames(3);
  }

  std::filesystem::path dir_;
  std::unique_ptr<platform::PrefsStore> store_;
  std::unique_ptr<platform::LocalAnalytics> analytics_;
  platform::NullAudioBackend audio_;
  platform::NullScreenshotService noShots_;
  std::unique_ptr<platform::DriverAllocations> driver_;
  std::unique_ptr<platform::Engine> engine_;
  std::unique_ptr<platform::InputSystem> inputSystem_;
  std::unique_ptr<platform::PhysicsSystem> physics_;
  std::unique_ptr<platform::Window> window_;
  std::unique_ptr<platform::PointerRouter> pointerRouter_;
  std::unique_ptr<platform::UiRenderer> uiRenderer_;
  std::unique_ptr<platform::SceneFiles> files_;
};

TEST_F(WindowPlayTest, TheLevelShowsTheLandscapeAndTheHudInPlace) {
  // The black fade-in over the level (and its pointer catching) is gone after a second.
  engine_->RunFrames(90);
  // The objective panel covers the HUD until it is closed.
  Click("HowToPlayOff");
  engine_->RunFrames(10);
  const Frame f = Capture();
  ASSERT_EQ(f.width, window_->drawableWidth());
  ASSERT_EQ(f.height, window_->drawableHeight());

  EXPECT_GE(ColourCount(f, 7), 8u);

  // The landscape: ground below, sky above.
  const Rgb upper = Mean(f, 0, 0, f.width, f.height / 2);
  const Rgb lower = Mean(f, 0, f.height / 2, f.width, f.height);
  EXPECT_GT(Distance(upper, lower), 0.3f)
      << "upper " << upper.r << "," << upper.g << "," << upper.b << " lower " << lower.r << ","
      << lower.g << "," << lower.b;

  // The Fire button is drawn where the layout puts it: inside differs from just around it.
  const UiRect fire = RectOf("Fire");
  ASSERT_GT(fire.width, 4);
  ASSERT_GT(fire.height, 4);
  const platform::ScreenRect top = fire.FromTop(static_cast<float>(window_->height()));
  const float scale =
      static_cast<float>(window_->drawableWidth()) / static_cast<float>(window_->width());
  const int x0 = static_cast<int>((top.x + top.width * 0.3f) * scale);
  const int x1 = static_cast<int>((top.x + top.width * 0.7f) * scale);
  const int y0 = static_cast<int>((top.y + top.height * 0.3f) * scale);
  const int y1 = static_cast<int>((top.y + top.height * 0.7f) * scale);
  const Rgb inside = Mean(f, x0, y0, x1 + 1, y1 + 1);
  // Strips to the left of and above the button, clear of it.
  const int gap = static_cast<int>(top.width * 0.15f * scale) + 2;
  const int left = static_cast<int>(top.x * scale) - gap;
  const int above = static_cast<int>(top.y * scale) - gap;
  const Rgb beside = Mean(f, std::max(0, left - 6), y0, std::max(1, left), y1 + 1);
  const Rgb overhead = Mean(f, x0, std::max(0, above - 6), x1 + 1, std::max(1, above));
  EXPECT_GT(std::max(Distance(inside, beside), Distance(inside, overhead)), 0.15f)
      << "inside " << inside.r << "," << inside.g << "," << inside.b << " beside " << beside.r
      << "," << beside.g << "," << beside.b;
}

TEST_F(WindowPlayTest, KSavesAPictureOfTheWindowIntoTheDataFolder) {
  engine_->RunFrames(30);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_K;
  key.key.keysym.sym = SDLK_k;
  Push(key);
  engine_->RunFrames(3);
  key.type = SDL_KEYUP;
  Push(key);
  engine_->RunFrames(3);
  const std::filesystem::path file = dir_ / "screenshots" / "Screenshot1.png";
  ASSERT_TRUE(std::filesystem::exists(file)) << file << " was not written";
  const Frame f = platform::LoadPng(file.string());
  // At four times the window's size, as the scene asks, and a picture of the level.
  EXPECT_EQ(f.width, window_->drawableWidth() * 4);
  EXPECT_EQ(f.height, window_->drawableHeight() * 4);
  EXPECT_GE(ColourCount(f, 29), 8u);
  EXPECT_EQ(store_->GetInt(PrefsKeys::Screenshot, 0), 2);
}

TEST_F(WindowPlayTest, MouseClicksCloseTheObjectivePanelAndFireTheRifle) {
  // The black fade-in over the level (and its pointer catching) is gone after a second.
  engine_->RunFrames(90);
  // The rifle in the player's hands: the one active gun of the level.
  Gun* gun = nullptr;
  for (Gun* g : engine_->scene().FindObjectsOfType<Gun>())
    if (g->object().activeInHierarchy() && g->enabled()) gun = g;
  ASSERT_TRUE(gun);
  EXPECT_EQ(gun->gunState, Gun::kReady);
  const float firedBefore = gun->timefire;

  ASSERT_TRUE(platform::Button::FindByName(engine_->scene(), "HowToPlayOff"));
  Click("HowToPlayOff");
  // The panel goes with its button once its elements have left.
  engine_->RunFrames(30);
  EXPECT_FALSE(platform::Button::FindByName(engine_->scene(), "HowToPlayOff"));
  engine_->RunFrames(10);
  EXPECT_EQ(gun->timefire, firedBefore) << "closing the panel fired the rifle";

  const int ammoBefore = gun->AmmoIn;
  Click("Fire");
  EXPECT_GT(gun->timefire, firedBefore);
  // A bolt-action rifle spends its round and works the bolt before the next shot.
  if (!gun->SemiAuto) {
    EXPECT_NE(gun->gunState, Gun::kReady);
    EXPECT_EQ(gun->AmmoIn, ammoBefore - 1);
  }
}

TEST_F(WindowPlayTest, AMouseDragOnTheRightHalfTurnsTheViewWithTheScopeUp) {
  engine_->RunFrames(90);
  Click("HowToPlayOff");
  engine_->RunFrames(10);
  Click("ScopeToggle");
  engine_->RunFrames(60);
  ASSERT_TRUE(UIController::instance && UIController::instance->scopeActive);
  ASSERT_TRUE(UIController::instance->ScopeTexture->activeInHierarchy())
      << "the scope's overlay covers the screen";
  auto* view = GameManager::instance->player->GetComponentInChildren<platform::FPSController>();
  ASSERT_TRUE(view);
  const float before = view->yaw();

  // The left button down on the right half, over the overlay, and the mouse drawn right.
  int x = kWidth * 3 / 5;
  const int y = kHeight / 2;
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.state = SDL_PRESSED;
  down.button.clicks = 1;
  down.button.x = x;
  down.button.y = y;
  Push(down);
  engine_->RunFrame();
  for (int step = 0; step < 15; ++step) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.state = SDL_BUTTON_LMASK;
    move.motion.x = x + 10;
    move.motion.y = y;
    move.motion.xrel = 10;
    x += 10;
    Push(move);
    engine_->RunFrame();
  }
  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  up.button.state = SDL_RELEASED;
  up.button.x = x;
  Push(up);
  engine_->RunFrames(30);
  EXPECT_GT(view->yaw() - before, 2.0f)
      << "150 pixels of drag turned the scoped view " << view->yaw() - before << " degrees";
}

TEST_F(WindowPlayTest, WhileTheRoundFliesTheScreenShowsTheBulletCamerasView) {
  engine_->RunFrames(90);
  Click("HowToPlayOff");
  engine_->RunFrames(40);  // the panel's elements leave, then the panel goes
  const Frame before = Capture();
  // Where the Fire button is drawn, in the picture's pixels.
  const platform::ScreenRect fire = RectOf("Fire").FromTop(static_cast<float>(window_->height()));
  const float scale =
      static_cast<float>(window_->drawableWidth()) / static_cast<float>(window_->width());
  const auto fireArea = [&](const Frame& f) {
    return Mean(f, static_cast<int>((fire.x + fire.width * 0.3f) * scale),
                static_cast<int>((fire.y + fire.height * 0.3f) * scale),
                static_cast<int>((fire.x + fire.width * 0.7f) * scale) + 1,
                static_cast<int>((fire.y + fire.height * 0.7f) * scale) + 1);
  };
  platform::Camera* playerCamera = nullptr;
  for (platform::Camera* c : engine_->scene().FindObjectsOfType<platform::Camera>())
    if (c->enabled() && !playerCamera) playerCamera = c;
  ASSERT_TRUE(playerCamera);

  // Turn to the deer as a finger would, and fire.
  SceneObject* deer = engine_->scene().Find("Levels/Level 1/Deer 1/Body");
  ASSERT_TRUE(deer);
  ASSERT_TRUE(GameManager::instance && GameManager::instance->player);
  auto* view = GameManager::instance->player->GetComponentInChildren<platform::FPSController>();
  ASSERT_TRUE(view);
  view->LookAt(deer->transform().position());
  engine_->RunFrames(5);
  Click("Fire");

  auto* cam = engine_->scene().FindObjectOfType<platform::BulletTimeCamera>();
  ASSERT_TRUE(cam);
  for (int i = 0; i < 60 && !cam->inAction; ++i) engine_->RunFrame();
  ASSERT_TRUE(cam->inAction) << "the shot at the deer brought no bullet view";
  engine_->RunFrames(20);
  ASSERT_TRUE(cam->inAction);
  EXPECT_LT(engine_->time().TimeScale(), 0.5f);
  const Frame during = Capture();

  // The player's camera is off and the bullet camera's own is on.
  EXPECT_FALSE(playerCamera->enabled());
  EXPECT_TRUE(cam->GetComponent<platform::Camera>()->enabled());
  // The round flies in the middle of the picture: metal grey where the player saw grass.
  const int cx = during.width / 2;
  const int cy = during.height / 2;
  const Rgb middle = Mean(during, cx - 3, cy - 3, cx + 4, cy + 4);
  const Rgb grass = Mean(during, 0, during.height * 3 / 4, during.width, during.height);
  EXPECT_GT(Distance(middle, grass), 0.2f)
      << "middle " << middle.r << "," << middle.g << "," << middle.b << " grass " << grass.r << ","
      << grass.g << "," << grass.b;
  EXPECT_LT(std::fabs(middle.r - middle.g), 0.12f) << "no grey round in the middle";
  // The HUD is gone from the screen: where the Fire button was drawn, the picture changed.
  EXPECT_GT(Distance(fireArea(before), fireArea(during)), 0.1f);
}

TEST_F(WindowPlayTest, AShotThroughTheScopeIsFollowedWithoutTheScopeOverlay) {
  engine_->RunFrames(90);
  Click("HowToPlayOff");
  SceneObject* deer = engine_->scene().Find("Levels/Level 1/Deer 1/Body");
  ASSERT_TRUE(deer);
  ASSERT_TRUE(GameManager::instance && GameManager::instance->player);
  auto* view = GameManager::instance->player->GetComponentInChildren<platform::FPSController>();
  ASSERT_TRUE(view);
  view->LookAt(deer->transform().position());
  Click("ScopeToggle");
  engine_->RunFrames(40);
  SceneObject* overlay = engine_->scene().Find("UIController/Canvas/ScopeTexture");
  ASSERT_TRUE(overlay);
  ASSERT_TRUE(overlay->activeInHierarchy()) << "the scope did not come up";
  // Beside the round lens the scope is black.
  const auto side = [](const Frame& f) {
    return Mean(f, 0, f.height / 4, f.width / 8, f.height * 3 / 4);
  };
  const Frame scoped = Capture();
  EXPECT_LT(side(scoped).Sum(), 0.05f) << "no black scope ring beside the lens";

  view->LookAt(deer->transform().position());
  engine_->RunFrames(5);
  Click("Fire");
  auto* cam = engine_->scene().FindObjectOfType<platform::BulletTimeCamera>();
  ASSERT_TRUE(cam);
  for (int i = 0; i < 60 && !cam->inAction; ++i) engine_->RunFrame();
  ASSERT_TRUE(cam->inAction) << "the scoped shot at the deer brought no bullet view";
  engine_->RunFrames(20);
  ASSERT_TRUE(cam->inAction);
  const Frame during = Capture();
  EXPECT_FALSE(overlay->activeInHierarchy());
  // The bullet camera's landscape fills the screen where the scope was black.
  const Rgb beside = side(during);
  EXPECT_GT(beside.Sum(), 0.3f) << "the scope overlay is over the bullet camera's view: "
                                << beside.r << "," << beside.g << "," << beside.b;
}

}  // namespace
