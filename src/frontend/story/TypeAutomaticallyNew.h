#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

// A story text typed each time it is shown: after `timer` seconds of game time, a letter every
// 0.03 s of real time, so it goes on while the game stands still.
class TypeAutomaticallyNew : public platform::Component {
  SNIPER_COMPONENT(TypeAutomaticallyNew)

 public:
  float timer = 0;
  std::string story;

  static constexpr float kLetterTime = 0.03f;

 protected:
  void OnActivate() override;

 private:
  platform::Sequence TypeStory();
};
