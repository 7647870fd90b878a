#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

// Plays one clip on its object's audio source when a button or scene event asks.
class PlayAudio : public platform::Component {
  SNIPER_COMPONENT(PlayAudio)

 public:
  std::shared_ptr<platform::AudioClip> clip;

  void Play();
};
