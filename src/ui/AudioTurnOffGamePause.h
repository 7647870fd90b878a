#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Texture.h"

// The level's sound button: while sound is off it keeps the listed audio sources switched off,
// every frame. Sound is on again at each showing; nothing is saved. The rifle, the bullet and
// the HUD ask it before they make a sound.
class AudioTurnOffGamePause : public platform::Component {
  SNIPER_COMPONENT(AudioTurnOffGamePause)

 public:
  std::vector<platform::Ref<platform::SceneObject>> turnAudioOnOrOff;
  // Sound on.
  bool Toggle = true;
  std::shared_ptr<platform::Texture> offSprite;
  std::shared_ptr<platform::Texture> onSprite;
  platform::Ref<platform::Button> but;

  void SoundOnOffButtonInGameUI();
  void ToggleAudioInGameUI();
  bool InGameAudioToggle() { return Toggle; }
  // Sound is on unless a switch says otherwise (a level without the button has sound).
  static bool SoundOn(const AudioTurnOffGamePause* soundSwitch) {
    return !soundSwitch || soundSwitch->Toggle;
  }

 protected:
  void OnActivate() override;
  void OnFrame() override;
};
