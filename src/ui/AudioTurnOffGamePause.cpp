#include "ui/AudioTurnOffGamePause.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/ui/Widgets.h"

SNIPER_COMPONENT_TYPE(AudioTurnOffGamePause, platform::Component) {
  using C = AudioTurnOffGamePause;
  t.Field("turnAudioOnOrOff", &C::turnAudioOnOrOff);
  t.Field("Toggle", &C::Toggle);
  t.Field("offSprite", &C::offSprite);
  t.Field("onSprite", &C::onSprite);
  t.Field("but", &C::but);
  t.Method("SoundOnOffButtonInGameUI", &C::SoundOnOffButtonInGameUI);
  t.Method("ToggleAudioInGameUI", &C::ToggleAudioInGameUI);
  t.Method("InGameAudioToggle", &C::InGameAudioToggle);
}

void AudioTurnOffGamePause::OnActivate() {
  Toggle = true;
}

void AudioTurnOffGamePause::OnFrame() {
  ToggleAudioInGameUI();
}

void AudioTurnOffGamePause::ToggleAudioInGameUI() {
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
