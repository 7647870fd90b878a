#pragma once

// A gameplay scene file loaded into an engine of its own with one level of one mode chosen, as
// starting that level from the menu does, and played until the level stands ready.

#include <filesystem>
#include <memory>
#include <string>

#include "frontend/MainMenuController.h"
#include "level/GameManager.h"
#include "level/PrefsKeys.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/SceneFiles.h"
#include "platform/store/PrefsStore.h"
#include "platform/tween/TweenComponents.h"
#include "support/TestFolder.h"

namespace content {

// Ready: set up, and in safari the jeep at rest at the lookout.
class StartedLevel {
 public:
  static constexpr float kFrame = 1.0f / 60;
  static constexpr float kDriveFrame = 0.1f;

  StartedLevel(const char* file, GameManager::LevelType mode, int level) : physics_(engine) {
    const int savedMode = MainMenuController::modeType;
    MainMenuController::modeType = static_cast<int>(mode);
    dir_ = support::FreshTestFolder("sniper-level-" + std::filesystem::path(file).stem().string() +
                                    "-" + std::to_string(static_cast<int>(mode)) + "-" +
                                    std::to_string(level));
    store_ = platform::PrefsStore::Open((dir_ / "prefs.sqlite").string());
    store_->SetInt(PrefsKeys::CurrentSceneOne, level);
    engine.SetPrefs(store_.get());
    const platform::SceneFiles files(platform::SceneFiles::DefaultContentDir());
    platform::Scene& s = engine.NewScene("gameplay", 1);
    loaded = files.LoadFile(files.contentDir() + "/" + file, s, &error);
    if (loaded) {
      if (platform::SceneObject* o = s.Find("GameManager")) gm = o->GetComponent<GameManager>();
      engine.RunFrame();
      // Coarse frames while the jeep drives: the ride, not the frame rate, is what counts.
      static_cast<platform::ManualClock&>(engine.clock()).SetStep(kDriveFrame);
      const auto* drive =
          gm && gm->jeep ? gm->jeep->GetComponent<platform::TweenPosition>() : nullptr;
      for (int f = 0; f < static_cast<int>(30 / kDriveFrame) && drive && drive->IsPlaying(); ++f)
        engine.RunFrame();
      // Then ordinary frames, so that what the shot meets stands where the target is drawn.
      static_cast<platform::ManualClock&>(engine.clock()).SetStep(kFrame);
      engine.RunFrames(2);
    }
    MainMenuController::modeType = savedMode;
  }
  ~StartedLevel() {
    engine.SetPrefs(nullptr);
    store_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  platform::Engine engine;
  bool loaded = false;
  std::string error;
  GameManager* gm = nullptr;

 private:
  std::filesystem::path dir_;
  std::unique_ptr<platform::PrefsStore> store_;
  platform::PhysicsSystem physics_;
};

}  // namespace content
