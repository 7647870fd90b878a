#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

namespace platform {
class Text;
}

// The level brief, typed a letter every 0.05 s of game time once the level starts. The HUD may
// hand it another story before then.
class AutoType : public platform::Component {
  SNIPER_COMPONENT(AutoType)

 public:
  platform::Ref<platform::Text> txt;
  std::string story;

  static constexpr float kLetterTime = 0.05f;

 protected:
  void OnFirstFrame() override;

 private:
  platform::Sequence TypeStory();
};
