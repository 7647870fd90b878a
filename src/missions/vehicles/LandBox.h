#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Sequence.h"

// The landing zone of the jet-plane level: a plane that comes in slowly enough is held down,
// the screen fades, and the hunter steps out on foot; one too fast only gets the hint.
class LandBox : public platform::Component {
  SNIPER_COMPONENT(LandBox)

 public:
  platform::Ref<platform::SceneObject> showtext;
  platform::Ref<platform::SceneObject> fade;
  bool fadecall = false;
  platform::Ref<platform::SceneObject> camera_player;
  platform::Ref<platform::SceneObject> active_player;
  std::string animplay = "rifleshoot";
  // Set at touchdown; a new landing zone clears it.
  static bool levelcompletecall;

  platform::Sequence LandingSequence();

  static constexpr float kLandingSpeed = 10;
  static constexpr float kStepOutDelay = 2;

 protected:
  void OnFirstFrame() override;
  void OnTriggerStay(platform::Collider& other) override;
};
