/*
 * The first frame starts a sequence that waits one frame and then calls pouet, which writes a line
 * to the log.
 */
#include "missions/props/testing.h"

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

SNIPER_COMPONENT_TYPE(testing, AbstractClass) {
  SNIPER_METHOD(NextFrameCheck);
}

void testing::OnFirstFrame() {
  StartSequence(NextFrameCheck(), "NextFrameCheck");
}

platform::Sequence testing::NextFrameCheck() {
  co_await platform::NextFrame();
  pouet();
}

void testing::pouet() {
  platform::Log::Line("checking");
}
