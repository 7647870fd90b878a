#pragma once

#include "platform/core/Component.h"

namespace platform {
class AudioSource;
}

// The player's vehicle in the flying and driving missions: turned over or run into a
// building, it throws the rider out, and the level is lost.
class ap_damage : public platform::Component {
  SNIPER_COMPONENT(ap_damage)

 public:
  platform::Ref<platform::SceneObject> camera_move;
  platform::Ref<platform::SceneObject> player_mesh;
  platform::Ref<platform::AudioSource> death_sound;
  platform::Ref<platform::SceneObject> fcamera;

  // Rolled past these (degrees about the forward axis, exclusive) the vehicle lies on its side.
  static constexpr float kTurnedOverFrom = 80;
  static constexpr float kTurnedOverTo = 280;
  static constexpr float kFailDelay = 3;

  void playerfall();

 protected:
  void OnFrame() override;
  void OnCollisionEnter(const platform::Collision& collision) override;
};
