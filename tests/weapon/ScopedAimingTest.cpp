// Looking around through the scope as a finger does it: presses go through the pointer
// router, and the scope's overlay, drawn over the whole screen, must leave a drag on the right
// half to the aiming pad while the buttons over it still take their presses.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "frontend/MainMenuController.h"
#include "level/PrefsKeys.h"
#include "level/UIController.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/kits/FirstPerson.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/SceneFiles.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"
#include "support/TestFolder.h"

namespace {

using platform::Input;
using platform::UiRect;

class ScopedAimingTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    dir_ = support::FreshTestFolder("sniper-scoped-aiming");
    store_ = platform::PrefsStore::Open((dir_ / "prefs.sqlite").string());
    ASSERT_TRUE(store_);
    engine_.SetPrefs(store_.get());
    engine_.SetSceneSource(files_.Source());
    MainMenuController::modeType = 0;
    store_->SetInt(PrefsKeys::CurrentSceneOne, 1);
    ASSERT_TRUE(engine_.LoadScene(GetParam()));
    engine_.RunFrames(60);
  }
  void TearDown() override {
    engine_.Shutdown();
    engine_.SetPrefs(nullptr);
    store_.reset();
    std::filesystem::remove_all(dir_);
  }

  Input& input() { return inputSystem_.input(); }

  // A finger's tap in the middle of the button, as a player's would land.
  void Tap(const std::string& name) {
    platform::Button* b = platform::Button::FindByName(engine_.scene(), name);
    ASSERT_TRUE(b) << "no active button " << name;
    const UiRect r =
        platform::UiLayout::ScreenRect(*b->object().GetComponent<platform::RectTransform>());
    input().TouchBegin(1, r.x + r.width / 2, r.y + r.height / 2);
    engine_.RunFrames(2);
    input().TouchEnd(1, r.x + r.width / 2, r.y + r.height / 2);
    engine_.RunFrames(2);
  }

  // The view's turn in degrees for a finger drawn `pixels` to the right across the middle of
  // the right half, 10 pixels a frame.
  float Drag(float pixels) {
    auto* view = engine_.scene().FindObjectOfType<platform::FPSController>();
    EXPECT_TRUE(view);
    if (!view) return 0;
    const float before = view->yaw();
    float x = 0.6f * static_cast<float>(input().screenWidth());
    const float y = 0.5f * static_cast<float>(input().screenHeight());
    input().TouchBegin(2, x, y);
    engine_.RunFrame();
    for (float moved = 0; moved < pixels; moved += 10) {
      x += 10;
      input().TouchMove(2, x, y);
      engine_.RunFrame();
    }
    input().TouchEnd(2, x, y);
    engine_.RunFrames(30);
    return view->yaw() - before;
  }

  std::filesystem::path dir_;
  std::unique_ptr<platform::PrefsStore> store_;
  platform::Engine engine_{std::make_unique<platform::ManualClock>(1.0 / 60)};
  platform::InputSystem inputSystem_{engine_};
  platform::PhysicsSystem physics_{engine_};
  platform::PointerRouter router_{engine_};
  platform::SceneFiles files_{platform::SceneFiles::DefaultContentDir()};
};

TEST_P(ScopedAimingTest, ADragOnTheRightHalfTurnsTheViewWithTheScopeUp) {
  Tap("HowToPlayOff");
  engine_.RunFrames(30);  // the panel goes once its elements have left
  ASSERT_FALSE(platform::Button::FindByName(engine_.scene(), "HowToPlayOff"));
  const float bare = Drag(300);
  EXPECT_GT(bare, 5.0f) << "without the scope";

  Tap("ScopeToggle");
  engine_.RunFrames(60);
  ASSERT_TRUE(UIController::instance && UIController::instance->scopeActive);
  ASSERT_TRUE(UIController::instance->ScopeTexture->activeInHierarchy());
  // The scope slows the turn down with its zoom, but the drag is the pad's.
  const float scoped = Drag(300);
  EXPECT_GT(scoped, 0.2f * bare) << "a 300-pixel drag turned the scoped view " << scoped
                                 << " degrees, " << bare << " without the scope";

  // The buttons over the overlay still take their presses.
  engine_.RunFrames(40);
  Tap("ScopeToggle");
  EXPECT_FALSE(UIController::instance->scopeActive);
}

INSTANTIATE_TEST_SUITE_P(BothLandscapes, ScopedAimingTest, ::testing::Values(1, 2));

}  // namespace
