#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

// Lights the result panel's stars one after another, each with a sound. It counts frames, not
// seconds, so the stars come at the same pace on a paused screen.
class starFxController : public platform::Component {
  SNIPER_COMPONENT(starFxController)

 public:
  std::vector<platform::Ref<platform::SceneObject>> starFX;
  int ea = 0;
  int currentEa = 0;
  float delay = 0;
  float currentDelay = 0;
  bool isEnd = false;
  std::shared_ptr<platform::AudioClip> StarSound;

  static platform::Ref<starFxController> myStarFxController;

  // Puts the first three stars out and starts the row again.
  void Reset();

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  platform::Sequence StarSoundLater(float seconds);
};
