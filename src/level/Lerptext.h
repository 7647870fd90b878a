#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/ui/Text.h"

// Counts a number up on a text in steps, with a tick per step: the distance of a good shot,
// or any number on a result panel. Waits in real time, so it counts on a paused screen too.
class Lerptext : public platform::Component {
  SNIPER_COMPONENT(Lerptext)

 public:
  platform::Ref<platform::AudioSource> audioSource;
  std::shared_ptr<platform::AudioClip> tickSound;
  platform::Ref<platform::Text> showtext;
  std::string textPrefix = "GREAT SHOT!\n DISTANCE ";
  std::string textSuffex = " METERS";
  float numberLerp = 0;
  int numberIncrement = 5;
  bool colorRed = true;
  float timerToActivate = 0;
  bool randomnumber = false;
  int minRandomNumber = 0;
  int maxRandomNumber = 0;

  // Counts from `start` to `end` on `text`; the total time is not used, the pace is fixed.
  void LerpScoreText(float start, float end, float totalTime, platform::Text* text,
                     const std::string& prefix, const std::string& suffix, bool playSound);

  // What the text reads with `current` on it while counting and at the end.
  std::string Format(float current, const std::string& prefix, const std::string& suffix) const;

 protected:
  void OnActivate() override;

 private:
  platform::Sequence Counting(float start, float end, platform::Ref<platform::Text> text,
                              std::string prefix, std::string suffix, bool playSound);
};
