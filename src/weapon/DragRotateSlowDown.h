#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class AutoRotate;
class Slider;
class Text;
}  // namespace platform

// A turntable the player spins by dragging: while held it turns with the pointer, let go it
// coasts and slows to a stop, and it turns by itself again meanwhile.
class DragRotateSlowDown : public platform::Component {
  SNIPER_COMPONENT(DragRotateSlowDown)

 public:
  enum class Axis { X = 0, Y = 1, Both = 2 };

  // Degrees of turn per pixel of pointer movement in a frame, each physics tick.
  float rotationSpeed = 10;
  // How fast a released spin dies out.
  float lerpSpeed = 1;
  platform::Vec3 mouseSpeed;
  platform::Vec3 avgSpeed;
  bool isDragging = false;
  Axis axis = Axis::X;
  platform::Ref<platform::Slider> _rotateSpeedSlider;
  platform::Ref<platform::Text> _text;
  bool b_BacktoIdentity = false;
  platform::Ref<platform::AutoRotate> autoMoveAndRotate;

  // The turntable's press and release.
  void OnButtonDown();
  void OnButtonUp();
  // The speed slider moved: the spin follows it and the label shows it.
  void OnSliderChangeValue();

 protected:
  void OnActivate() override;
  void OnPhysicsStep() override;

 private:
  void AutoRotation(bool on);
};

SNIPER_ENUM(DragRotateSlowDown::Axis, {"X", 0}, {"Y", 1}, {"Both", 2});
