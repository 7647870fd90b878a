#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"
#include "platform/kits/FirstPerson.h"
#include "settings/GameSettings.h"
#include "weapon/BreathHold.h"

class Gun;

// Turns finger drags on the right-hand aiming pad into look input, and the desktop keys and
// the mouse wheel into the rifle's buttons.
class FPSInputController : public platform::Component {
  SNIPER_COMPONENT(FPSInputController)

 public:
  platform::Ref<platform::WeaponHolder> gunHanddle;
  platform::Ref<platform::FPSController> FPSmotor;
  float sensitivityX = 1;
  float sensitivityY = 1;
  float MouseX = 0;
  float MouseY = 0;
  int mouseTouchId = 0;
  bool canGetXY = false;

  // Look input of this frame from the tracked finger on the aiming pad.
  void updateBehaviorCamera();
  // A finger that came down on the aiming pad, not on a control laid over it, is still down.
  bool RightTouchPadHeld() const;
  /// The player's settings in force in this level (read again after each change).
  const GameSettings& settings() const { return settings_; }
  /// The breath behind the scope, held by the breath key or the HUD's breath button.
  const BreathHold& breath() const { return breath_; }
  /// The HUD's breath button: a tap holds the breath, the next lets it go.
  void ToggleBreathButton() { breathButton_ = !breathButton_; }
  bool breathButtonHeld() const { return breathButton_; }

 protected:
  void OnCreate() override;
  void OnFrame() override;

 private:
  struct PadFinger {
    int fingerId;
    bool onPad;
  };
  platform::Input* input() const;
  Gun* CurrentGun() const;
  // Remembers for every finger down whether it came down on the aiming pad.
  void TrackFingers(const platform::Input& in);
  static bool OnAimingPad(const platform::Input& in, const platform::ScreenPoint& p);
  void ReadKeys(const platform::Input& in);
  void FollowSettings();
  // Desktop mouse look: the pointer's movement turns the view, the right button works the
  // scope. Returns whether it is in force this frame.
  bool MouseLook(const platform::Input& in);

  std::vector<PadFinger> fingers_;
  GameSettings settings_;
  int settingsRevision_ = -1;
  BreathHold breath_;
  bool breathButton_ = false;
};
