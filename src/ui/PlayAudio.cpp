#include "ui/PlayAudio.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"

SNIPER_COMPONENT_TYPE(PlayAudio, platform::Component) {
  t.Field("clip", &PlayAudio::clip);
  t.Method("Play", &PlayAudio::Play);
}

void PlayAudio::Play() {
  auto* source = GetComponent<platform::AudioSource>();
  if (!source) return;
  source->clip = clip;
  source->Play();
}
