/*
 * Plays one level of a real gameplay scene for a settings test. The constructor opens a new store,
 * lets the test write its settings and only then loads the scene, so the settings are in place
 * before any frame runs. A test checks `loaded`, calls Start() to get past the objective panel,
 * and then drives the level through touches, keys, HUD buttons and whole frames. The game manager
 * and UI pointers stay null if the load fails.
 */
#pragma once

// Jungle level 1 of a gameplay scene loaded into an engine of its own, with a store the test
// fills first (the settings a player saved), input, and a recording mixer.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "content/ScenesFixture.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/input/InputSystem.h"
#include "platform/kits/BulletTime.h"
#include "settings/GameSettings.h"

namespace settings_test {

using scenes::kFrame;
using scenes::SceneObject;

// Only one may be alive at a time within a test: the folder is named after the process and the
// test, so a second level would wipe the first one's store.
class SettingsLevel {
 public:
  explicit SettingsLevel(const std::function<void(platform::PrefsStore&)>& prepare = {},
                         const char* file = "scenes/valley.json", int level = 1)
      : physics_(engine), input_(engine) {
    MainMenuController::modeType = static_cast<int>(GameManager::LevelType::JungleMode);
    dir_ = support::FreshTestFolder("sniper-settings-level");
    store = platform::PrefsStore::Open((dir_ / "prefs.sqlite").string());
    // Written before `prepare` runs, so a test can still override the level number.
    store->SetInt(PrefsKeys::CurrentSceneOne, level);
    if (prepare) prepare(*store);
    engine.SetPrefs(store.get());
    engine.SetAudio(&audio);
    const platform::SceneFiles files(platform::SceneFiles::DefaultContentDir());
    platform::Scene& s = engine.NewScene("gameplay", 1);
    loaded = files.LoadFile(files.contentDir() + "/" + file, s, &error);
    if (!loaded) return;
    gm = s.Find("GameManager")->GetComponent<GameManager>();
    ui = s.Find("UIController")->GetComponent<UIController>();
  }
  ~SettingsLevel() {
    // The engine is the first public member and so is destroyed after the store and the mixer; it
    // must let go of both here. The store is released before the folder holding its file is
    // deleted.
    engine.SetPrefs(nullptr);
    engine.SetAudio(nullptr);
    store.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  platform::Scene& scene() { return engine.scene(); }
  platform::Input& in() { return input_.input(); }
  Gun* gun() { return scene().FindObjectOfType<Gun>(); }
  platform::FPSController* view() {
    return gm->player->GetComponentInChildren<platform::FPSController>();
  }
  SceneObject* deer() { return scene().Find("Levels/Level 1/Deer 1"); }

  // The first frame, and the objective panel closed: the level is on.
  void Start() {
    engine.RunFrame();
    ASSERT_TRUE(platform::Button::FindByName(scene(), "HowToPlayOff")->Click());
    engine.RunFrames(2);
  }
  bool Tap(const char* button) {
    platform::Button* b = platform::Button::FindByName(scene(), button);
    return b && b->Click();
  }
  void RunFor(float seconds) { engine.RunFrames(static_cast<int>(seconds / kFrame)); }
  // The condition is checked before each frame and once more after the last, so one that already
  // holds runs no frames.
  bool RunUntil(const std::function<bool()>& done, float seconds) {
    for (int f = 0; f < static_cast<int>(seconds / kFrame); ++f) {
      if (done()) return true;
      engine.RunFrame();
    }
    return done();
  }
  // Aims at the deer's body and fires with the HUD's button.
  bool ShootTheDeer() {
    SceneObject* body = scenes::BodyZone(*deer());
    if (!body) return false;
    // Aimed twice because the deer or the view may move during the frame in between.
    view()->LookAt(body->transform().position());
    engine.RunFrame();
    view()->LookAt(body->transform().position());
    return Tap("Fire");
  }
  // A part of the HUD, shown or not.
  SceneObject* HudPart(const char* path) {
    platform::Transform* t = ui->transform().Find(path);
    return t ? &t->object() : nullptr;
  }
  SceneObject* bulletCamera() { return gun()->cam.get(); }

  platform::Engine engine;
  platform::NullAudioBackend audio;
  std::unique_ptr<platform::PrefsStore> store;
  bool loaded = false;
  std::string error;
  GameManager* gm = nullptr;
  UIController* ui = nullptr;

 private:
  scenes::RestoreMode restore_;
  std::filesystem::path dir_;
  platform::PhysicsSystem physics_;
  platform::InputSystem input_;
};

}  // namespace settings_test
