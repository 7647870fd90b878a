/*
 * Runs the star row off one countdown that loses 0.05 a frame: each time it runs out, the next
 * star lights, its sound is scheduled and the countdown refills from delay. A delay of 1 is thus
 * about 20 frames between stars, while the sound reads the same field as real seconds and follows
 * its star after 0.8.
 */
#include "level/starFxController.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

platform::Ref<starFxController> starFxController::myStarFxController;

SNIPER_COMPONENT_TYPE(starFxController, platform::Component) {
  SNIPER_FIELD(starFX);
  SNIPER_FIELD(ea);
  SNIPER_FIELD(currentEa);
  SNIPER_FIELD(delay);
  SNIPER_FIELD(currentDelay);
  SNIPER_FIELD(isEnd);
  SNIPER_FIELD(StarSound);
  SNIPER_METHOD(Reset);
}

void starFxController::OnCreate() {
  myStarFxController = this;
}

void starFxController::OnFirstFrame() {
  Reset();
}

void starFxController::Reset() {
  for (size_t i = 0; i < 3 && i < starFX.size(); ++i)
    if (starFX[i]) starFX[i]->SetActive(false);
  currentEa = 0;
  isEnd = false;
  currentDelay = delay;
}

void starFxController::OnFrame() {
  if (!isEnd) {
    currentDelay -= 0.05f;
    if (currentDelay <= 0) {
      // Tested before lighting, so ea is the number of stars to light: with ea at 2, indexes 0 and
      // 1 light and the third expiry only ends the run.
      if (currentEa == ea) {
        isEnd = true;
        currentEa = 0;
        currentDelay = delay;
      } else {
        if (currentEa >= 0 && currentEa < static_cast<int>(starFX.size()))
          if (const auto& star = starFX[static_cast<size_t>(currentEa)]) star->SetActive(true);
        currentDelay = delay;
        StartSequence(StarSoundLater(delay - 0.2f), "StarSound");
        ++currentEa;
      }
    }
  }
  // A developer aid: light the row again.
  const platform::Input* input = scene().engine().input();
  if (input && input->GetKeyDown(platform::Key::kDownArrow)) Reset();
}

platform::Sequence starFxController::StarSoundLater(float seconds) {
  co_await platform::WaitRealtime(seconds);
  if (auto* source = GetComponent<platform::AudioSource>())
    if (StarSound) source->PlayOneShot(StarSound);
}
