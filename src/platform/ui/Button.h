#pragma once

#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform {

class Scene;

/// A clickable control: pressed by a pointer or a script, it clicks when let go.
class Button : public Component {
  SNIPER_COMPONENT(Button)

 public:
  /// A button that is not interactable ignores presses and never clicks.
  bool interactable = true;
  SceneEvent onClick;
  /// Fired when a pointer or a script holds the button down, and when it lets go (with or
  /// without a click, and when the button goes away while held): what a turntable that follows
  /// the drag in between listens to.
  SceneEvent onPress;
  SceneEvent onRelease;

  /// Holds the button down, when it can be clicked now.
  void Press();
  /// Lets go; a held button clicks. Returns whether onClick fired.
  bool Release();
  /// Fires onClick when the button is interactable, active and enabled. Returns whether it
  /// fired.
  bool Click();
  bool pressed() const { return pressed_; }
  /// Interactable, active and enabled.
  bool CanClick() const;

  /// The Button of an active object called `name` (or at that path), preferring one that can
  /// be clicked; null when there is none.
  static Button* FindByName(const Scene& scene, std::string_view name);

 protected:
  void OnDeactivate() override;

 private:
  bool pressed_ = false;
};

}  // namespace platform
