/*
 * Keeps one sound flag and pushes it onto the listed audio sources every frame. The button handler
 * only flips the flag and swaps the picture; the sources follow at the next OnFrame.
 */
#include "ui/AudioTurnOffGamePause.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/ui/Widgets.h"

SNIPER_COMPONENT_TYPE(AudioTurnOffGamePause, platform::Component) {
  SNIPER_FIELD(turnAudioOnOrOff);
  SNIPER_FIELD(Toggle);
  SNIPER_FIELD(offSprite);
  SNIPER_FIELD(onSprite);
  SNIPER_FIELD(but);
  SNIPER_METHOD(SoundOnOffButtonInGameUI);
  SNIPER_METHOD(ToggleAudioInGameUI);
  SNIPER_METHOD(InGameAudioToggle);
}

void AudioTurnOffGamePause::OnActivate() {
  Toggle = true;
}

void AudioTurnOffGamePause::OnFrame() {
  ToggleAudioInGameUI();
}

void AudioTurnOffGamePause::ToggleAudioInGameUI() {
  // Writing the flag each frame overrides other switching of these sources, on as well as off;
  // empty entries are passed over.
  for (const auto& o : turnAudioOnOrOff)
    if (o)
      if (auto* source = o->GetComponent<platform::AudioSource>()) source->SetEnabled(Toggle);
}

void AudioTurnOffGamePause::SoundOnOffButtonInGameUI() {
  Toggle = !Toggle;
  if (but)
    if (auto* image = but->GetComponent<platform::Image>())
      image->sprite = Toggle ? onSprite : offSprite;
  platform::Log::Line(Toggle ? "Sound On" : "Sound Off");
}
