#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontend/MainMenuController.h"
#include "level/PrefsKeys.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/scene/SceneFiles.h"
#include "platform/services/WebLinks.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "support/FakeAds.h"
#include "support/RunFor.h"

namespace frontend_test {

// The menu scene as the game writes it (build index 0), on the manual clock, with a store of
// its own where the consent question was answered, and an ad client that writes down what the
// menu's ad manager asks of it. Loading a gameplay scene only notes
// its build index.
class Menu : public ::testing::Test {
 protected:
  // Seconds the start screen stays, and a little more.
  static constexpr double kPastStartScreen = 9.2;

  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("sniper-menu-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    store = platform::PrefsStore::Open((dir / "prefs.sqlite").string());
    store->SetInt(PrefsKeys::showConsent, 1);
    engine.SetPrefs(store.get());
    engine.SetAudio(&audio);
    engine.SetWebLinks(&links);
    engine.SetSceneSource([this](int index, platform::Scene& into, std::string* error) {
      loads.push_back(index);
      if (index != 0) return true;
      const platform::SceneFiles files(platform::SceneFiles::DefaultContentDir());
      return files.LoadFile(files.contentDir() + "/scenes/menu.json", into, error);
    });
  }
  void TearDown() override {
    MainMenuController::modeType = 0;
    MainMenuController::showModeSelection = false;
    engine.SetPrefs(nullptr);
    store.reset();
    std::filesystem::remove_all(dir);
  }

  // Loads the menu and runs its first frame.
  void Open() {
    ASSERT_TRUE(engine.LoadScene(0));
    loads.clear();
    engine.RunFrame();
    menu = MainMenuController::instance;
    ASSERT_NE(menu, nullptr);
  }
  // Opens the menu and waits out the start screen: the main menu is up.
  void OpenOnMainMenu() {
    Open();
    Run(kPastStartScreen);
    audio.Clear();
    if (ads) ads->calls.clear();
  }

  void Run(double seconds) { support::RunFor(engine, seconds); }
  platform::Scene& scene() { return engine.scene(); }

  // Presses and lets go of the button of that name, as a script's tap does; false when there
  // is no such button that can be clicked.
  bool Tap(const std::string& name) {
    platform::Button* b = platform::Button::FindByName(scene(), name);
    return b && b->Click();
  }
  bool Shown(const std::string& path) {
    platform::SceneObject* o = scene().Find(path);
    return o && o->activeInHierarchy();
  }
  int Clicks() const {
    int n = 0;
    for (const std::string& s : audio.Played()) n += s.find("button tap") != std::string::npos;
    return n;
  }
  std::vector<std::string> AdCalls() const { return ads->calls; }

  std::filesystem::path dir;
  std::unique_ptr<platform::PrefsStore> store;
  platform::NullAudioBackend audio;
  platform::LoggedWebLinks links;
  platform::Engine engine;
  std::vector<int> loads;
  support::FakeAds adClient{engine};
  support::FakeAds* ads = &adClient;
  platform::Ref<MainMenuController> menu;
};

}  // namespace frontend_test
