#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

namespace platform {
class Text;
}

// The objective panel's lines, typed each time it is shown, in an order drawn afresh: a
// letter every 0.015 s of real time, one line after another, none twice.
class TypeAutomaticallyNew1 : public platform::Component {
  SNIPER_COMPONENT(TypeAutomaticallyNew1)

 public:
  std::vector<platform::Ref<platform::Text>> textObj;
  std::vector<std::string> story;
  int count = 0;
  int textIndex = 0;

  static constexpr float kLetterTime = 0.015f;
  // Lines past the fourth go on in the fourth text.
  static constexpr int kLastText = 3;

 protected:
  void OnActivate() override;

 private:
  platform::Sequence TypeLines();
};
