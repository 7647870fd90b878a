#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/input/Input.h"

namespace platform {

/// The drag event of an interface element: a pointer (the mouse's left button or a finger)
/// that goes down on the element's rectangle drags it until it lifts, and every frame of the
/// drag in which the pointer moved fires `onDrag`, wherever the pointer is by then. Buttons on
/// the element still take their presses; the drag only listens. `movement` holds the pointer's
/// movement of the frame while `onDrag` runs.
class PointerDrag : public Component {
  SNIPER_COMPONENT(PointerDrag)

 public:
  SceneEvent onDrag;

  bool dragging() const { return pointer_ != kNone; }
  ScreenPoint movement() const { return movement_; }

 protected:
  void OnFrame() override;
  void OnDeactivate() override { pointer_ = kNone; }

 private:
  static constexpr int kNone = -2;
  static constexpr int kMouse = -1;
  bool Over(ScreenPoint at) const;

  int pointer_ = kNone;
  ScreenPoint movement_;
};

}  // namespace platform
