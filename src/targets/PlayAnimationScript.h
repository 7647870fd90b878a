#pragma once

#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class PlayAnimationScript;

// A herd member to warn, and the alarm it plays.
struct AlertPartner {
  SNIPER_RECORD(AlertPartner)
  platform::Ref<PlayAnimationScript> Panimation;
  std::string animName;
};

// Ambient animation of an animal or a human; when its owner dies it warns the herd.
class PlayAnimationScript : public platform::Component {
  SNIPER_COMPONENT(PlayAnimationScript)

 public:
  using CustomEvents = platform::SceneEvent;

  platform::Ref<platform::Animator> animator;
  platform::Ref<platform::Animation> animation;
  std::string stateName;
  std::vector<std::string> multipleStates;
  bool randomStates = false;
  std::vector<AlertPartner> alertPartners;
  bool isDeath = false;

  // Every partner still alive plays its alarm.
  void AlertPart();

 protected:
  void OnActivate() override;
};
