#pragma once

#include "missions/props/AbstractClass.h"
#include "platform/core/Sequence.h"

// A check that the scene runs: one frame after it starts it says so in the log.
class testing : public AbstractClass {
  SNIPER_COMPONENT(testing)

 public:
  void pouet() override;

 protected:
  void OnFirstFrame() override;

 private:
  platform::Sequence NextFrameCheck();
};
