#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "frontend/MainMenuController.h"
#include "frontend/weaponselection.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/SceneFiles.h"
#include "platform/services/WebLinks.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "support/RunFor.h"
#include "support/TestFolder.h"

namespace oldmenus_test {

// Build indexes of the older menus' scenes.
inline constexpr int kClassicMenu = 3;
inline constexpr int kJetSkiMenu = 4;
inline constexpr int kCoinStore = 5;

// The game's scenes as it ships them, on the manual clock, with a store of its own that
// outlives a restart of the game (Restart() makes a new engine on the same file).
class OldMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = support::FreshTestFolder("sniper-oldmenu");
    Restart();
  }
  void TearDown() override {
    MainMenuController::modeType = 0;
    weaponselection::gunumber = 1;
    Close();
    std::filesystem::remove_all(dir);
  }

  // Ends the run and starts the game again on the saved progress, nothing loaded yet.
  void Restart() {
    Close();
    store = platform::PrefsStore::Open((dir / "prefs.sqlite").string());
    engine = std::make_unique<platform::Engine>();
    engine->SetPrefs(store.get());
    engine->SetAudio(&audio);
    engine->SetWebLinks(&links);
    input = std::make_unique<platform::InputSystem>(*engine);
    input->input().SetScreenSize(1280, 720);
    physics = std::make_unique<platform::PhysicsSystem>(*engine);
    const platform::SceneFiles files(platform::SceneFiles::DefaultContentDir());
    engine->SetSceneSource(files.Source());
  }
  void Close() {
    physics.reset();
    input.reset();
    if (engine) engine->SetPrefs(nullptr);
    engine.reset();
    store.reset();
  }

  // Loads the scene of `buildIndex` and runs its first frame.
  void Open(int buildIndex) {
    std::string error;
    ASSERT_TRUE(engine->LoadScene(buildIndex, &error)) << error;
    engine->RunFrame();
  }
  void Run(double seconds) { support::RunFor(*engine, seconds); }
  platform::Scene& scene() { return engine->scene(); }

  // Presses the button of that name as a script's tap does; false when it cannot be pressed.
  bool Tap(const std::string& name) {
    platform::Button* b = platform::Button::FindByName(scene(), name);
    return b && b->Click();
  }
  bool Shown(const std::string& path) {
    platform::SceneObject* o = scene().Find(path);
    return o && o->activeInHierarchy();
  }
  // Whether the button at `path` takes presses.
  bool Interactable(const std::string& path) {
    platform::SceneObject* o = scene().Find(path);
    auto* b = o ? o->GetComponent<platform::Button>() : nullptr;
    return b && b->interactable;
  }

  std::filesystem::path dir;
  std::unique_ptr<platform::PrefsStore> store;
  platform::NullAudioBackend audio;
  platform::LoggedWebLinks links;
  std::unique_ptr<platform::Engine> engine;
  std::unique_ptr<platform::InputSystem> input;
  std::unique_ptr<platform::PhysicsSystem> physics;
};

}  // namespace oldmenus_test
