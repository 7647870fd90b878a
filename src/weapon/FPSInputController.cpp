#include "weapon/FPSInputController.h"

#include "level/UIController.h"
#include "platform/core/Engine.h"
#include "platform/ui/PointerRouter.h"
#include "weapon/Gun.h"
#include "weapon/MouseLock.h"

using platform::Input;
using platform::Key;
using platform::Touch;

SNIPER_COMPONENT_TYPE(FPSInputController, platform::Component) {
  SNIPER_FIELD(gunHanddle);
  SNIPER_FIELD(FPSmotor);
  SNIPER_FIELD(sensitivityX);
  SNIPER_FIELD(sensitivityY);
  SNIPER_FIELD(MouseX);
  SNIPER_FIELD(MouseY);
  SNIPER_FIELD(mouseTouchId);
  SNIPER_FIELD(canGetXY);
  SNIPER_METHOD(updateBehaviorCamera);
}

void FPSInputController::OnCreate() {
  gunHanddle = GetComponent<platform::WeaponHolder>();
  FPSmotor = GetComponent<platform::FPSController>();
  // Before the HUD's first frame, which shows the look speed on the pause panel.
  FollowSettings();
}

Input* FPSInputController::input() const {
  return scene().engine().input();
}

Gun* FPSInputController::CurrentGun() const {
  return gunHanddle ? dynamic_cast<Gun*>(gunHanddle->current()) : nullptr;
}

bool FPSInputController::OnAimingPad(const Input& in, const platform::ScreenPoint& p) {
  const float fx = p.x / static_cast<float>(in.screenWidth());
  const float fy = p.y / static_cast<float>(in.screenHeight());
  const std::vector<platform::VirtualTouchPad>& pads = in.touchPads();
  // Controls laid over the pad are pads added later; the top-most one takes the finger.
  for (size_t i = pads.size(); i-- > 0;) {
    const platform::VirtualTouchPad& pad = pads[i];
    if (fx >= pad.xMin && fx <= pad.xMax && fy >= pad.yMin && fy <= pad.yMax)
      return pad.name == Input::kRightTouchPad;
  }
  return false;
}

void FPSInputController::TrackFingers(const Input& in) {
  std::vector<PadFinger> now;
  for (int i = 0; i < in.touchCount(); ++i) {
    const Touch& touch = in.GetTouch(i);
    if (touch.phase == Touch::Ended || touch.phase == Touch::Canceled) continue;
    const PadFinger* known = nullptr;
    for (const PadFinger& f : fingers_)
      if (f.fingerId == touch.fingerId) known = &f;
    if (known && touch.phase != Touch::Began) {
      now.push_back(*known);
    } else {
      // Where it came down: this frame's movement is already in its position. A finger that
      // came down on a button is the button's, not the aiming pad's.
      const platform::PointerRouter* router = platform::PointerRouter::Find(scene().engine());
      const bool onButton = router && router->OverInterface(touch.fingerId);
      now.push_back(
          {touch.fingerId, !onButton && OnAimingPad(in, touch.position - touch.deltaPosition)});
    }
  }
  fingers_ = std::move(now);
}

bool FPSInputController::RightTouchPadHeld() const {
  for (const PadFinger& f : fingers_)
    if (f.onPad) return true;
  return false;
}

void FPSInputController::updateBehaviorCamera() {
  const Input* in = input();
  if (!in) return;
  const bool held = RightTouchPadHeld();
  if (in->touchCount() > 0 && !canGetXY && held) {
    canGetXY = true;
    for (int i = 0; i < in->touchCount(); ++i)
      if (in->GetTouch(i).phase == Touch::Began) {
        mouseTouchId = in->GetTouch(i).fingerId;
        break;
      }
  }
  if (!held) {
    canGetXY = false;
    MouseX = MouseY = 0;
  } else if (canGetXY) {
    // A lifted finger leaves the last movement in place until the pad is let go.
    for (int i = 0; i < in->touchCount(); ++i) {
      const Touch& touch = in->GetTouch(i);
      if (touch.fingerId != mouseTouchId) continue;
      MouseX = touch.deltaPosition.x * sensitivityX;
      MouseY = touch.deltaPosition.y * sensitivityY * (settings_.invertLook ? -1.0f : 1.0f);
      break;
    }
  } else {
    MouseX = MouseY = 0;
  }
}

void FPSInputController::FollowSettings() {
  if (settingsRevision_ == GameSettings::revision) return;
  const bool first = settingsRevision_ < 0;
  settingsRevision_ = GameSettings::revision;
  const float before = settings_.lookSensitivity;
  settings_ = GameSettings::Read(*this);
  // The rig's own look speed stays until the player picks one.
  if ((first && settings_.lookSensitivitySet) || (!first && settings_.lookSensitivity != before))
    sensitivityX = sensitivityY = settings_.lookSensitivity;
}

bool FPSInputController::MouseLook(const Input& in) {
  const bool playing = settings_.mouseLook && UIController::gamestart && !UIController::isPause;
  if (playing) MouseLock::pointerCaptured = true;
  if (!playing) return false;
  const platform::ScreenPoint moved = in.mouseDelta();
  MouseX = moved.x * sensitivityX;
  MouseY = moved.y * sensitivityY * (settings_.invertLook ? -1.0f : 1.0f);
  if (in.GetMouseButtonDown(platform::MouseButton::kRight))
    if (UIController* hud = UIController::instance.get()) hud->ScopeToggle();
  if (in.GetMouseButtonDown(platform::MouseButton::kLeft) && gunHanddle) gunHanddle->Shoot();
  // The captured pointer cannot reach the pause button.
  if (in.GetKeyDown(Key::kEscape))
    if (UIController* hud = UIController::instance.get()) hud->PauseGame();
  return true;
}

void FPSInputController::OnFrame() {
  Input* in = input();
  if (!in) return;
  FollowSettings();
  TrackFingers(*in);
  // A full-screen ad lies over the game: its buttons take the pointer, and the rifle hears no
  // key or look until it is gone.
  if (time().Held()) return;
  if (UIController::gamestart) {
    if (!MouseLook(*in)) updateBehaviorCamera();
    const Gun* gun = CurrentGun();
    const bool scoped = gun && gun->Zooming;
    breath_.Step(time().DeltaTime(), breathButton_ || in->GetKey(settings_.breathKey), scoped);
    // The button's hold ends with the scope.
    if (!scoped) breathButton_ = false;
    if (FPSmotor) {
      FPSmotor->breathHoldTarget = breath_.steadiness();
      FPSmotor->SetLookInput(MouseX, MouseY);
    }
  }
  ReadKeys(*in);
}

void FPSInputController::ReadKeys(const Input& in) {
  if (FPSmotor) {
    FPSmotor->jumpInput = in.GetButton("Jump");
    if (in.GetKey(Key::kLeftShift)) FPSmotor->runMultiplier = 1.4f;
  }
  if (in.GetKeyDown(settings_.fireKey) && gunHanddle) gunHanddle->Shoot();
  if (in.GetKeyDown(settings_.scopeKey) && UIController::gamestart)
    if (UIController* hud = UIController::instance.get()) hud->ScopeToggle();
  const float wheel = in.GetAxisRaw("Mouse ScrollWheel");
  if (Gun* gun = CurrentGun()) {
    // Up zooms in one step, down zooms back out.
    if (wheel < 0) gun->ZoomBy(-1);
    if (wheel > 0) gun->ZoomBy(1);
  }
  if (in.GetKeyDown(settings_.reloadKey) && gunHanddle) gunHanddle->Reload();
  if (in.GetKeyDown(settings_.nextWeaponKey) && gunHanddle) gunHanddle->NextWeapon();
  if (Gun* gun = CurrentGun()) {
    if (in.GetKeyDown(Key::kZ)) gun->OffsetAdjust({0, -1, 0});
    if (in.GetKeyDown(Key::kX)) gun->OffsetAdjust({0, 1, 0});
    if (in.GetKeyDown(Key::kC)) gun->OffsetAdjust({-1, 0, 0});
    if (in.GetKeyDown(Key::kV)) gun->OffsetAdjust({1, 0, 0});
  }
}
