/*
 * Pauses and resumes the engine's whole mixer: the flag lives in the backend, and a change is
 * announced with one command.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

namespace platform {

SNIPER_COMPONENT_TYPE(AudioListener, platform::Component) {}

void AudioListener::SetPause(Engine& engine, bool paused) {
  AudioBackend* backend = engine.audio();
  if (!backend || backend->listenerPaused_ == paused) return;
  // What the sources played up to now played in the old state.
  for (AudioSource* source : engine.scene().FindObjectsOfType<AudioSource>()) source->Advance();
  // Flipped only after the sources have advanced. On resume they still see the pause, count
  // nothing and move their mark to now, so 10 s spent paused add nothing to any position.
  backend->listenerPaused_ = paused;
  AudioCommand command;
  command.kind = paused ? AudioCommandKind::kListenerPause : AudioCommandKind::kListenerResume;
  command.scaledTime = engine.time().ScaledTime();
  command.realTime = engine.time().RealTime();
  backend->Submit(command);
}

bool AudioListener::pause(const Engine& engine) {
  return engine.audio() && engine.audio()->listenerPaused();
}

}  // namespace platform
