#pragma once

#include "platform/core/Component.h"

// Keeps the system pointer hidden while the player's rig is in the scene.
class MouseLock : public platform::Component {
  SNIPER_COMPONENT(MouseLock)

 public:
  // Whether the window should show the system pointer; the window follows it every frame.
  static bool pointerVisible;
  /// Set every frame the desktop mouse look is in force; the window captures the pointer
  /// while it is set and lets go once a frame passes without it.
  static bool pointerCaptured;

 protected:
  void OnFrame() override;
};
