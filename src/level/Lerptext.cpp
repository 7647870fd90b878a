/*
 * Counts a number up on a text element each time the component is activated, between a prefix and
 * a suffix and with an optional tick sound. Activation settles the target number and starts the
 * Counting sequence, whose waits use real time, so slowed or stopped game time does not hold it
 * up.
 */
#include "level/Lerptext.h"

#include <charconv>
#include <cmath>

#include "platform/core/Engine.h"

SNIPER_COMPONENT_TYPE(Lerptext, platform::Component) {
  SNIPER_FIELD(audioSource);
  SNIPER_FIELD(tickSound);
  SNIPER_FIELD(showtext);
  SNIPER_FIELD(textPrefix);
  SNIPER_FIELD(textSuffex);
  SNIPER_FIELD(numberLerp);
  SNIPER_FIELD(numberIncrement);
  SNIPER_FIELD(colorRed);
  SNIPER_FIELD(timerToActivate);
  SNIPER_FIELD(randomnumber);
  SNIPER_FIELD(minRandomNumber);
  SNIPER_FIELD(maxRandomNumber);
}

namespace {

// The shortest decimal form that reads back as the same number: 47, 12.5.
std::string Plain(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

void Lerptext::OnActivate() {
  // A component on the same object takes precedence; without one, the reference already set stays.
  if (auto* source = GetComponent<platform::AudioSource>()) audioSource = source;
  if (auto* text = GetComponent<platform::Text>()) showtext = text;
  // A random number replaces whatever the HUD handed over, on every showing.
  if (randomnumber)
    numberLerp =
        static_cast<float>(scene().engine().random().Range(minRandomNumber, maxRandomNumber));
  LerpScoreText(0, numberLerp, 0, showtext.get(), textPrefix, textSuffex,
                static_cast<bool>(tickSound));
}

void Lerptext::LerpScoreText(float start, float end, float /*totalTime*/, platform::Text* text,
                             const std::string& prefix, const std::string& suffix, bool playSound) {
  // One count at a time on this text: a new one replaces a count still running.
  StopSequence("Counting");
  StartSequence(Counting(start, end, text, prefix, suffix, playSound), "Counting");
}

std::string Lerptext::Format(float current, const std::string& prefix,
                             const std::string& suffix) const {
  // The plain form keeps fractions, while the red form rounds: 12.5 shows as 13.
  if (!colorRed) return prefix + Plain(current) + suffix;
  return "<color=green>" + prefix + "</color><color=red>" + std::to_string(std::lround(current)) +
         "</color>" + suffix;
}

// The strings are copied because the sequence outlives the call that passed them.
platform::Sequence Lerptext::Counting(float start, float end, platform::Ref<platform::Text> text,
                                      std::string prefix, std::string suffix, bool playSound) {
  co_await platform::WaitRealtime(timerToActivate);
  // A target of zero or below is written at once, without colours or ticks.
  if (start >= end) {
    if (text) text->SetText(prefix + Plain(end) + suffix);
    co_return;
  }
  float current = start;
  const int step = numberIncrement;
  // A step of nothing would never get there.
  if (step <= 0) current = end;
  while (current < end) {
    co_await platform::WaitRealtime(0.1f);
    current += static_cast<float>(step);
    if (text) text->SetText(Format(current, prefix, suffix));
    // A tick still sounding is left to finish, so ticks do not overlap.
    if (playSound && audioSource && tickSound && !audioSource->isPlaying())
      audioSource->PlayOneShot(tickSound);
  }
  // Takes back any overshoot: counting to 25 in tens reaches 30, then shows 25 without another
  // wait.
  current = end;
  if (text) text->SetText(Format(current, prefix, suffix));
}
