#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

// The simple main menu: a main panel with play, more-games and rate, and a level panel whose
// buttons load a level by its build number, the change between the two covered by a fade.
// It reads the unlocked-level count and writes nothing.
class MainMenu : public platform::Component {
  SNIPER_COMPONENT(MainMenu)

 public:
  // Seconds of each half of the fade, and of the wait before a level loads.
  static constexpr float kFadeSeconds = 1;
  static constexpr float kLoadDelay = 1;

  float MaxLevelsUnlocked = 0;
  std::vector<platform::Ref<platform::SceneObject>> LevelsButton;
  platform::Ref<platform::SceneObject> MainPanel;
  platform::Ref<platform::SceneObject> LevelsPanel;
  platform::Ref<platform::SceneObject> AlphaPanel;
  platform::Ref<platform::SceneObject> loading;
  std::shared_ptr<platform::AudioClip> getReady;
  // The store pages behind More and Rate.
  std::string developerPage;
  std::string gamePage;

  void PlayButton();
  void BackToMM();
  void LoadLevel(int no);
  void More();
  void Rate();

  platform::Sequence FadeToLS();
  platform::Sequence FadeToMM();
  platform::Sequence LoadLevelDelay(int no);

 protected:
  void OnFirstFrame() override;

 private:
  void PlayClick();
  void SetCoverAlpha(float alpha);
  // Fades the cover to `to` over kFadeSeconds of real time.
  void FadeCover(float to);
  // The fade of both ways: covers, swaps the panels, uncovers.
  platform::Sequence Fade(bool toLevels);
};
