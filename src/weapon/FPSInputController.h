#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"
#include "platform/kits/FirstPerson.h"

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

  std::vector<PadFinger> fingers_;
};
