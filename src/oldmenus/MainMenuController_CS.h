#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Texture.h"

// The jet-ski menu: a main screen with a play button, a jet-ski chooser, a strip of level
// buttons dragged sideways, sound and music switches and links to the store, every change of
// screen covered by a short fade. It stores the chosen jet ski and the two switches, and loads
// levels by build number.
class MainMenuController_CS : public platform::Component {
  SNIPER_COMPONENT(MainMenuController_CS)

 public:
  // How far the level strip may go: its local x stays from kStripRight to kStripLeft.
  static constexpr float kStripRight = -25;
  static constexpr float kStripLeft = -960;
  static constexpr float kFadeSeconds = 1;

  bool soundOn = true;
  bool musicOn = true;
  int soundCheck = 0;
  int musicCheck = 0;
  std::vector<platform::Ref<platform::SceneObject>> AllJetSki;
  platform::Ref<platform::SceneObject> jetSkiPanel;
  platform::Ref<platform::SceneObject> jetSkiSelectionPanel;
  platform::Ref<platform::SceneObject> ParentlevelSelectionPanel;
  platform::Ref<platform::SceneObject> childLevelSelection;
  platform::Ref<platform::SceneObject> playButton;
  // 0: the click, 1: a second effect, 2: the music.
  std::vector<platform::Ref<platform::SceneObject>> getSounds;
  platform::Ref<platform::SceneObject> soundOnOffButt;
  platform::Ref<platform::SceneObject> MusicOnOffButt;
  // Sound on, sound off, music on, music off.
  std::vector<std::shared_ptr<platform::Texture>> SoundSprite;
  int maxUnlockedLevels = 0;
  std::vector<platform::Ref<platform::SceneObject>> levelsButton;
  platform::Ref<platform::SceneObject> JetSwipe;
  platform::Ref<platform::SceneObject> LevelsSwipe;
  platform::Ref<platform::SceneObject> StartButt;
  platform::Ref<platform::SceneObject> loadingScreen;
  platform::Ref<platform::SceneObject> MenuBackground;
  platform::Ref<platform::SceneObject> fading;
  // The store pages behind MoreButt and MoreButton.
  std::string developerPage;
  std::string otherGamePage;

  void PlayButton();
  void Back2MM();
  void SelectJetSki(int jetNo);
  void SelectLevelButton();
  void BackToJS();
  void StartLevel();
  void ParticularLevelButton(int levelnumber);
  void SoundOnOff();
  void MusicOnOff();
  void DragLevels(platform::SceneObject* levelspanel);
  void MoreButt();
  void MoreButton();

  void AlphaOpen();
  platform::Sequence AlphaClose();

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void Click();
  void FadeCoverOut();
};
