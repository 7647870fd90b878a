#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Widgets.h"
#include "settings/GameSettings.h"

// The settings panel, in the menu and behind the pause panel: sliders for the look speeds,
// the field of view and the volumes, switches that show their state in their captions, and
// the keys, each remapped by a press of its button and then of the new key. Every change is
// in the store at once and in force in the same frame. Its buttons are named after the
// operations they run, so scripts can tap them.
class SettingsPanel : public platform::Component {
  SNIPER_COMPONENT(SettingsPanel)

 public:
  platform::Ref<platform::Slider> lookSensitivity;
  platform::Ref<platform::Slider> scopedSensitivity;
  platform::Ref<platform::Slider> fieldOfView;
  platform::Ref<platform::Slider> masterVolume;
  platform::Ref<platform::Slider> effectsVolume;
  platform::Ref<platform::Slider> musicVolume;

  void OpenSettings();
  void CloseSettings();
  void ToggleInvertLook();
  void CycleBulletCamera();
  void ToggleSubtitles();
  void ToggleColourBlindCrosshair();
  void ToggleFrameRate();
  void ToggleQuality();
  void ToggleMouseLook();
  void ToggleHeadShotBonus();
  void RemapFire();
  void RemapScope();
  void RemapReload();
  void RemapBreath();
  void RemapNextWeapon();

  /// What a switch's caption says ("Invert look: On").
  static std::string Caption(const std::string& button, const GameSettings& s);
  /// The store key a remap button sets, or null for a name that is none.
  static const char* RemapKey(const std::string& button);
  /// The key that button sets now.
  static platform::Key BoundKey(const std::string& button, const GameSettings& s);
  /// The button waiting for a key, or empty.
  const std::string& waitingForKey() const { return remapping_; }

 protected:
  void OnActivate() override;
  void OnFrame() override;

 private:
  void Show();
  void StartRemap(const char* button);
  void SaveSliders();
  void SetCaption(const std::string& button, const std::string& text);

  std::string remapping_;
  // The slider values last shown, so only a move of the player's is saved.
  float shown_[6] = {};
};
