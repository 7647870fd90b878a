#pragma once

namespace platform {

class Engine;

/// The renderer's debug-draw switch (`--debug-draw`): editor markers and other aids that the
/// player never sees show only while it is on.
class DebugDraw {
 public:
  explicit DebugDraw(Engine& /*engine*/) {}

  static bool Enabled(Engine& engine);
  static void SetEnabled(Engine& engine, bool on);

 private:
  bool on_ = false;
};

}  // namespace platform
