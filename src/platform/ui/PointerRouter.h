#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"

namespace platform {

class Button;
class Slider;

/// Hands the mouse's left button and the fingers to the interface. A pointer that goes down
/// goes to the top-most element under it that blocks pointers (a Button, a Slider or an Image
/// that catches pointers; text and decorative images such as the scope's overlay let pointers
/// through, so a drag over them still turns the view), and from there to the nearest Button or
/// Slider on that element or above it: a button is pressed, and clicks when the pointer lifts over
/// it again (lifting elsewhere lets it go without a click); a slider takes its value from the
/// pointer's x across its rectangle for as long as the pointer is down. A button or slider
/// that cannot be used (not interactable) still catches the pointer, and so does an element
/// with neither, so nothing behind the interface sees it. Inactive objects and disabled
/// components are not there at all, and everything below a RectTransform that passes
/// pointers (a panel on its way out) lets them through.
///
/// Routing runs in the input step, and reads that frame's input, so it must come after the
/// InputSystem and after every feeder (the window, an input script) in the engine's systems:
/// make it after them. Made earlier it still routes every press, a frame late.
///
/// Adds itself to the engine's systems; removes itself when destroyed.
class PointerRouter final : public EngineSystem {
 public:
  /// The pointer id of the mouse's left button (fingers have their own ids, never negative).
  static constexpr int kMousePointerId = -1;

  explicit PointerRouter(Engine& engine);
  ~PointerRouter() override;
  PointerRouter(const PointerRouter&) = delete;
  PointerRouter& operator=(const PointerRouter&) = delete;

  /// The router of `engine`; null when none is made.
  static PointerRouter* Find(Engine& engine);

  void PollInput(Engine& engine) override;
  void SceneChanging(Engine& engine, Scene& old) override;

  /// Whether finger `fingerId` (or the mouse, kMousePointerId) went down on the interface, so
  /// that the aiming code leaves it alone. It stays so until the finger lifts, wherever it
  /// moves; a finger that went down after this frame's input step is judged by where it is.
  bool OverInterface(int fingerId) const;
  /// Whether an element that catches pointers is at (x, y) now.
  bool IsPointerOverElement(float x, float y) const;

 private:
  struct Pointer {
    int id = 0;
    bool down = true;  // false once lifted; the record stays for the rest of that frame
    bool overInterface = false;
    ScreenPoint position;
    Ref<Button> button;
    Ref<Slider> slider;
  };
  // The layout of one input step, made when first needed.
  class Layout;

  Pointer* FindDown(int id);
  Pointer& Begin(Layout& layout, int id, ScreenPoint at);
  void Move(Layout& layout, Pointer& p, ScreenPoint to);
  void End(Layout& layout, Pointer& p, ScreenPoint at);
  void Cancel(Pointer& p);
  // Lets go of the pointer's button: with a click when `click`, and only when no other
  // pointer still holds it.
  void Drop(Layout& layout, Pointer& p, bool click);
  // Returns the fingers that went down in this step.
  std::vector<Pointer> RouteTouches(Layout& layout, const Input& input);
  void RouteMouse(Layout& layout, const Input& input, const std::vector<Pointer>& fingersDown);

  Engine& engine_;
  std::vector<Pointer> pointers_;
};

}  // namespace platform
