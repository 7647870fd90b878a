/*
 * Puts the chosen clip on the object's audio source and plays it; without a source nothing
 * happens.
 */
#include "ui/PlayAudio.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"

SNIPER_COMPONENT_TYPE(PlayAudio, platform::Component) {
  SNIPER_FIELD(clip);
  SNIPER_METHOD(Play);
}

void PlayAudio::Play() {
  auto* source = GetComponent<platform::AudioSource>();
  if (!source) return;
  source->clip = clip;
  source->Play();
}
