#pragma once

#include "platform/core/Component.h"

namespace platform {

class Engine;

/// Marks where the player hears from (on the player's camera). The pause it carries is the
/// engine's: it holds every sound the mixer plays, whichever scene they belong to.
class AudioListener : public Component {
  SNIPER_COMPONENT(AudioListener)

 public:
  /// Holds (or lets go on) every voice of the engine's mixer, and the play positions of the
  /// sources with them. Kept by the mixer; without one (Engine::audio() null) nothing pauses.
  static void SetPause(Engine& engine, bool paused);
  static bool pause(const Engine& engine);
};

}  // namespace platform
