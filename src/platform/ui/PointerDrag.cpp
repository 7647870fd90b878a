/*
 * Follows one pointer, the left mouse button or a finger, from a press over the object's rectangle
 * until it is let go. OnFrame either looks for a new pointer or tracks the held one, whose
 * movement counts outside the rectangle too.
 */
#include "platform/ui/PointerDrag.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"

namespace platform {

SNIPER_COMPONENT_TYPE(PointerDrag, Component) {
  SNIPER_FIELD(onDrag);
}

bool PointerDrag::Over(ScreenPoint at) const {
  const auto* rect = GetComponent<RectTransform>();
  return rect && UiLayout::ScreenRect(*rect).Contains(at.x, at.y);
}

void PointerDrag::OnFrame() {
  const Input* input = scene().engine().input();
  if (!input) return;
  if (pointer_ == kNone) {
    if (input->GetMouseButtonDown(MouseButton::kLeft) && Over(input->mousePosition())) {
      pointer_ = kMouse;
    } else {
      for (int i = 0; i < input->touchCount(); ++i) {
        const Touch& t = input->GetTouch(i);
        if (t.phase == Touch::Began && Over(t.position)) {
          pointer_ = t.fingerId;
          break;
        }
      }
    }
    // The frame a pointer goes down it has not dragged yet.
    return;
  }
  ScreenPoint moved;
  // Stays false when the held finger is no longer in the touch list, which ends the drag.
  bool held = false;
  if (pointer_ == kMouse) {
    held = input->GetMouseButton(MouseButton::kLeft);
    moved = input->mouseDelta();
  } else {
    for (int i = 0; i < input->touchCount(); ++i) {
      const Touch& t = input->GetTouch(i);
      if (t.fingerId != pointer_) continue;
      held = t.phase != Touch::Ended && t.phase != Touch::Canceled;
      moved = t.deltaPosition;
    }
  }
  if (moved.x != 0 || moved.y != 0) {
    // Holds this frame's step only while onDrag runs.
    movement_ = moved;
    onDrag.Fire();
    movement_ = {};
  }
  // Done last, so movement in the releasing frame still fires onDrag.
  if (!held) pointer_ = kNone;
}

}  // namespace platform
