/*
 * Press and release set isDragging and switch the self-turning off and on, while each physics step
 * turns the transform by mouseSpeed. During a drag mouseSpeed is the pointer's movement along the
 * chosen axis; after the release it eases towards zero, which gives the coasting. The slider only
 * rewrites rotationSpeed, so a spin under way changes pace with it.
 */
#include "weapon/DragRotateSlowDown.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/kits/Utilities.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"

using platform::Vec3;

SNIPER_COMPONENT_TYPE(DragRotateSlowDown, platform::Component) {
  SNIPER_FIELD(rotationSpeed);
  SNIPER_FIELD(lerpSpeed);
  SNIPER_FIELD(mouseSpeed);
  SNIPER_FIELD(avgSpeed);
  SNIPER_FIELD(isDragging);
  SNIPER_FIELD(axis);
  SNIPER_FIELD(_rotateSpeedSlider);
  SNIPER_FIELD(_text);
  SNIPER_FIELD(b_BacktoIdentity);
  SNIPER_FIELD(autoMoveAndRotate);
  SNIPER_METHOD(OnButtonDown);
  SNIPER_METHOD(OnButtonUp);
  SNIPER_METHOD(OnSliderChangeValue);
}

namespace {

// The share is clamped, so a long step or a large speed lands on the target instead of passing it.
Vec3 Toward(const Vec3& from, const Vec3& to, float share) {
  return Vec3::Lerp(from, to, std::clamp(share, 0.0f, 1.0f));
}

// How far the pointer moved this frame: the mouse, or on a touch screen the first finger.
platform::ScreenPoint PointerMovement(const platform::Input& input) {
  const platform::ScreenPoint mouse = input.mouseDelta();
  if (mouse.x != 0 || mouse.y != 0 || input.touchCount() == 0) return mouse;
  return input.GetTouch(0).deltaPosition;
}

}  // namespace

void DragRotateSlowDown::AutoRotation(bool on) {
  if (autoMoveAndRotate) autoMoveAndRotate->SetEnabled(on);
}

void DragRotateSlowDown::OnButtonDown() {
  isDragging = true;
  AutoRotation(false);
}

void DragRotateSlowDown::OnButtonUp() {
  isDragging = false;
  AutoRotation(true);
}

void DragRotateSlowDown::OnSliderChangeValue() {
  if (!_rotateSpeedSlider) return;
  rotationSpeed = _rotateSpeedSlider->value;
  // The speed is already taken over here, so a missing label only leaves it unshown.
  if (!_text) return;
  char shown[32];
  std::snprintf(shown, sizeof shown, "%g", static_cast<double>(rotationSpeed));
  _text->SetText(shown);
}

void DragRotateSlowDown::OnActivate() {
  // A turntable switched on again starts at rest instead of resuming its old spin.
  avgSpeed = Vec3();
  mouseSpeed = Vec3();
}

void DragRotateSlowDown::OnPhysicsStep() {
  const float dt = time().DeltaTime();
  const platform::Input* input = scene().engine().input();
  if (isDragging && input) {
    const platform::ScreenPoint moved = PointerMovement(*input);
    switch (axis) {
      case Axis::X:
        mouseSpeed = Vec3(-moved.x, 0, 0);
        break;
      case Axis::Y:
        mouseSpeed = Vec3(0, -moved.y, 0);
        break;
      case Axis::Both:
        mouseSpeed = Vec3(-moved.x, -moved.y, 0);
        break;
    }
    avgSpeed = Toward(avgSpeed, mouseSpeed, dt * 5);
  } else if (!isDragging) {
    // With lerpSpeed 1 and a step of 0.02 s, a speed of 10 becomes 9.8.
    mouseSpeed = Toward(mouseSpeed, Vec3(), dt * lerpSpeed);
  }
  switch (axis) {
    case Axis::X:
      transform().Rotate(Vec3::Up(), mouseSpeed.x * -rotationSpeed);
      break;
    case Axis::Y:
      transform().Rotate(Vec3::Right(), mouseSpeed.y * rotationSpeed);
      break;
    case Axis::Both:
      transform().Rotate(Vec3(mouseSpeed.y, mouseSpeed.x, 0) * rotationSpeed);
      break;
  }
}
